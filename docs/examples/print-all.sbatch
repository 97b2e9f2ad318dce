#!/bin/bash
# The loan forms of a payroll closing as a Slurm job array: one task per part of the batch.
# N, the number of parts, is fixed here and never taken from the array, so that one part is run
# again with `sbatch --array=K print-all.sbatch` and still prints part K of N.
#SBATCH --job-name=libranzas
#SBATCH --array=0-7
#SBATCH --cpus-per-task=4
#SBATCH --output=libranzas-%a.log
set -euo pipefail
N=${LIBRANZAS_PARTES:-8}
SALIDA=${LIBRANZAS_SALIDA:-/compartido/cierre}
DESDE=${LIBRANZAS_DESDE:-2025-01-01}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1735732800}
srun voska print-all --db "$NOMINA_URL" --out "$SALIDA" --since "$DESDE" \
     --jobs "$SLURM_CPUS_PER_TASK" --shard "$SLURM_ARRAY_TASK_ID/$N"
