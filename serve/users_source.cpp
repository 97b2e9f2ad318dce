/*
 * Each call to current() compares the file's stamp with the one kept and hands out a shared,
 * constant set of accounts. When the stamp differs, the file is loaded, sessions of changed
 * accounts are dropped, and only then is the new set put in place. One mutex covers the whole
 * sequence, so callers wait while a load runs.
 */
#include "serve/users_source.h"

#include <iostream>
#include <utility>

#include "runtime/files/system_error_text.h"

namespace serve {

UsersSource::UsersSource(accounts::UsersFile first, accounts::SessionStore& sessions)
    : accounts_(std::make_shared<const accounts::UsersFile>(std::move(first))), sessions_(sessions) {
  struct stat info {};
  // If this stat fails, the stamp keeps its defaults, and the next stat that succeeds leads to a
  // load.
  if (::stat(accounts_->path().c_str(), &info) == 0) stamp_ = stamp_of(info);
}

bool UsersSource::FileStamp::operator==(const FileStamp& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

UsersSource::FileStamp UsersSource::stamp_of(const struct stat& info) {
  return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

std::shared_ptr<const accounts::UsersFile> UsersSource::current() {
  const std::lock_guard lock(mutex_);
  const std::string& path = accounts_->path();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // Gone (being replaced, or removed by hand): the accounts read last hold meanwhile.
    if (!told_unreadable_) {
      std::cerr << "Aviso: no se puede leer el archivo de cuentas " << path << ": "
                << runtime::files::system_error_text(errno) << ". Siguen las cuentas leídas antes.\n";
      told_unreadable_ = true;
    }
    return accounts_;
  }
  const FileStamp now = stamp_of(info);
  if (now == stamp_) return accounts_;
  // stamp_ moves only after a good load, so a bad file is tried again at every call.
  runtime::Result<accounts::UsersFile> read = accounts::UsersFile::load(path);
  if (!read) {
    if (!told_unreadable_) {
      std::cerr << "Aviso: " << read.message() << " Siguen las cuentas leídas antes.\n";
      told_unreadable_ = true;
    }
    return accounts_;
  }
  // An account that went, or whose password, role or employee changed, signs in again.
  for (const accounts::Account& before : accounts_->accounts()) {
    // Going over the old accounts is enough: a new name has no earlier account to compare.
    const std::optional<accounts::Account> after = read->find(before.name);
    if (!after || after->password_hash != before.password_hash || after->role != before.role ||
        after->employee != before.employee) {
      sessions_.remove_account(before.name);
    }
  }
  // Callers still holding the old set keep it alive. Without them it is destroyed here, and path,
  // which refers into it, must not be used afterwards.
  accounts_ = std::make_shared<const accounts::UsersFile>(std::move(*read));
  stamp_ = now;
  told_unreadable_ = false;
  return accounts_;
}

}  // namespace serve
