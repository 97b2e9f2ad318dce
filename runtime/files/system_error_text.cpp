/*
 * Turns an errno value into a lower-case Spanish phrase without a final stop, because callers such
 * as TextFile's failure() place it between a colon and a full stop.
 */
#include "runtime/files/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace runtime::files {

std::string system_error_text(int error_number) {
  switch (error_number) {
    case 0: return "el sistema no dio la causa";
    case ENOENT: return "no existe el archivo o una carpeta de su ruta";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case EACCES:
    case EPERM: return "no hay permiso de acceso";
    case EISDIR: return "es una carpeta, no un archivo";
    case ENOSPC:
    case EDQUOT: return "no queda espacio en el disco";
    case EFBIG: return "el archivo supera el tamaño que se le permite";
    case EROFS: return "el disco es de solo lectura";
    case ENAMETOOLONG: return "el nombre es demasiado largo";
    case EMFILE:
    case ENFILE: return "hay demasiados archivos abiertos";
    // On Linux both names have the same value, and a repeated case label would not compile, hence
    // the guard. A share-lock conflict from take_share_locks() ends here.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return "está en uso";
    case EIO: return "error de lectura o escritura en el disco";
    case EBUSY:
    case ETXTBSY: return "está en uso por el sistema";
    case ELOOP: return "la ruta tiene demasiados enlaces simbólicos";
    default: {
      // strerrordesc_np, unlike strerror, is safe on any thread.
      const char* description = strerrordesc_np(error_number);
      // For example, EINVAL on Linux gives "error del sistema 22 (Invalid argument)"; a number
      // unknown to the library has a null description and gives the number alone.
      return "error del sistema " + std::to_string(error_number) +
             (description != nullptr ? std::string(" (") + description + ")" : std::string());
    }
  }
}

}  // namespace runtime::files
