// The secrets of a PostgreSQL address, kept out of every message.
//
// A postgresql:// URL may carry its password (`postgresql://user:secret@host/db`, or
// `?password=secret`), and libpq quotes the URL, or the part it could not read, in its error
// texts. Every message that names a database shows it with the password replaced by "***";
// the program recommends a password file (PGPASSFILE) or a service file (PGSERVICEFILE,
// `service=`) instead, as a command line is visible to every user of the machine (ps).
// Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace runtime::sql {

// `target` as a message may show it: a postgresql:// (or postgres://) URL with the password of
// its user part and of a `password=` parameter replaced by "***"; anything else as it is.
std::string shown_target(std::string_view target);

// Whether `target` is a PostgreSQL URL that carries a password.
bool carries_password(std::string_view target);

// `text` with every appearance of `target` replaced by shown_target(target), and of its
// password, as written or percent-decoded, by "***".
std::string without_password(std::string text, std::string_view target);

// The warning a URL that carries a password deserves, once per command.
std::string password_in_url_warning();

}  // namespace runtime::sql
