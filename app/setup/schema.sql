-- The payroll tables that the loan form reads, valid on SQLite and PostgreSQL.
-- Column names are the record fields; dates are SQL dates (ISO text 'YYYY-MM-DD' in SQLite),
-- money is NUMERIC(15,2), rates and factors DOUBLE PRECISION. Every column outside a key may
-- be NULL, which reads as the field's cleared value. docs/database.md describes each column.

CREATE TABLE MSP (
  EMPLEADO      VARCHAR(20) NOT NULL,
  N_PRESTAMO    VARCHAR(12) NOT NULL,
  DESCRIPCION   VARCHAR(30),
  F_PRESTAMO    DATE,
  F_APROBADO    DATE,
  CLASE_PRE     VARCHAR(4),
  F_INICIO      DATE,
  VALOR         NUMERIC(15,2),
  DEBITOS       NUMERIC(15,2),
  CREDITOS      NUMERIC(15,2),
  PLAZO         INTEGER,
  AMORTIZACION  INTEGER,
  TIPO_INT      VARCHAR(1),
  I             DOUBLE PRECISION,
  VLR_BASE      NUMERIC(15,2),
  DIAS_INT      INTEGER,
  VLR_CUOTA     NUMERIC(15,2),
  FACTOR        DOUBLE PRECISION,
  CALENDARIO    VARCHAR(1),
  FORMAPAGO     VARCHAR(16),
  PRIMARY KEY (EMPLEADO, N_PRESTAMO)
);

-- One row per movement. ID is the movement's own number (filled by the engine on insert when
-- omitted: SQLite's rowid; on PostgreSQL `voska init` makes it an identity column); the ledger
-- statement orders the movements of one date by it, so the index ends with it.
CREATE TABLE LIB (
  ID            INTEGER PRIMARY KEY,
  EMPLEADO      VARCHAR(20) NOT NULL,
  N_PRESTAMO    VARCHAR(12) NOT NULL,
  FECHA         DATE,
  CONCEPTO      VARCHAR(6),
  VALOR         NUMERIC(15,2),
  VLR_PAGADO    NUMERIC(15,2),
  VAL_POR       VARCHAR(1),
  ESTADO        VARCHAR(1),
  TIPO_MOV      VARCHAR(1),
  VLR_ALTERNO   NUMERIC(15,2)
);
CREATE INDEX LIB_PRESTAMO ON LIB (EMPLEADO, N_PRESTAMO, FECHA, ID);

-- Payroll-period calendar. Ano, MES and PERIODO are texts of digits ('2024', '03', '05').
-- On PostgreSQL voska init gives these three the "C" collation: they compare byte by byte.
CREATE TABLE CPR (
  TIPO_NOM      VARCHAR(4) NOT NULL,
  CLASE_NOM     VARCHAR(4) NOT NULL,
  Ano           VARCHAR(4) NOT NULL,
  MES           VARCHAR(2) NOT NULL,
  PERIODO       VARCHAR(2) NOT NULL,
  F_INICIO      DATE,
  F_FINAL       DATE,
  PRIMARY KEY (TIPO_NOM, CLASE_NOM, Ano, MES, PERIODO)
);
-- Serves the calendar statement: equal type and class, ordered by month and period; it holds
-- every column, so the rows come from the index alone.
CREATE INDEX CPR_CONSULTA ON CPR (TIPO_NOM, CLASE_NOM, MES, PERIODO, Ano, F_INICIO, F_FINAL);

CREATE TABLE PCD (
  TIPO_NOM      VARCHAR(4) NOT NULL,
  CLASE_NOM     VARCHAR(4) NOT NULL,
  EMPLEADO      VARCHAR(20) NOT NULL,
  N_PRESTAMO    VARCHAR(12) NOT NULL,
  ANO           VARCHAR(4) NOT NULL,
  MES           VARCHAR(2) NOT NULL,
  PERIODO       VARCHAR(2) NOT NULL,
  VLR_ANTERIOR  NUMERIC(15,2),
  VLR_ACTUAL    NUMERIC(15,2),
  VLR_INTERES   NUMERIC(15,2),
  PRIMARY KEY (TIPO_NOM, CLASE_NOM, EMPLEADO, N_PRESTAMO, ANO, MES, PERIODO)
);

CREATE TABLE EMP (
  EMPLEADO      VARCHAR(20) NOT NULL PRIMARY KEY,
  APELLIDOS     VARCHAR(40),
  NOMBRES       VARCHAR(40),
  TIPO_NOM      VARCHAR(4),
  CLASE_NOM     VARCHAR(4)
);

CREATE TABLE CMP (
  CLASE_PRE     VARCHAR(4) NOT NULL PRIMARY KEY,
  DESCRIPCION   VARCHAR(30),
  COD_INTERES   VARCHAR(4),
  COD_SEGURO    VARCHAR(4),
  MIN_SEGURO    NUMERIC(15,2)
);

CREATE TABLE CPT (
  CONCEPTO      VARCHAR(4) NOT NULL PRIMARY KEY,
  DESCRIPCION   VARCHAR(60)
);

CREATE TABLE FPF (
  FORMAPAGO     VARCHAR(16) NOT NULL PRIMARY KEY,
  DESCRIPCION   VARCHAR(30)
);

CREATE TABLE TNM (
  TIPO_NOM      VARCHAR(4) NOT NULL PRIMARY KEY,
  DESCRIPCION   VARCHAR(30),
  SEG_DIVISOR   DOUBLE PRECISION,
  SEG_FACTOR1   DOUBLE PRECISION,
  SEG_FACTOR2   DOUBLE PRECISION
);

-- The payroll office the form names in its page header.
CREATE TABLE MAM (
  CODIGO        VARCHAR(12) NOT NULL PRIMARY KEY,
  DESCRIPCION   VARCHAR(20)
);

-- Settings of the host, optional: EMPRESA (company name) and USUARIO (user name).
CREATE TABLE AJUSTES (
  CLAVE         VARCHAR(30) NOT NULL PRIMARY KEY,
  VALOR         VARCHAR(100)
);
