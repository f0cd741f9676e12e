#pragma once

#include <QString>

// A journal file that cannot be used is moved out of the way, never deleted or written over.
namespace miseDeCote {

// Renames the file (a link itself, not what it points to), and its -wal and -shm beside it,
// to a name of its own that no file has yet ("vistalou.sqlite.abime-20261219-143005", then
// "-2", "-3" ...). The new path, or empty when the file could not be moved (it is then left
// where it was).
QString metDeCote(const QString &chemin);

} // namespace miseDeCote
