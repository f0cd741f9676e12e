#pragma once

#include <sqlite3.h>

// SQLite's functions that the journal calls, taken from libsqlite3.so.0 the first time the
// journal opens a file, after the window's first paint: the library is no longer loaded at
// every start of the game, before its window shows (a third of a millisecond).
#define VISTALOU_FONCTIONS_SQLITE(F)                                                           \
    F(bind_blob) F(bind_int64) F(bind_null) F(bind_text) F(blob_bytes) F(blob_close)          \
    F(blob_open) F(blob_read) F(blob_reopen) F(busy_timeout) F(changes) F(clear_bindings)     \
    F(close_v2) F(column_blob) F(column_bytes) F(column_int64) F(column_text) F(column_type)   \
    F(data_count) F(db_config) F(errmsg) F(errstr) F(exec) F(extended_errcode)                \
    F(extended_result_codes) F(finalize) F(last_insert_rowid) F(open_v2) F(prepare_v3)        \
    F(progress_handler) F(reset) F(step) F(total_changes64)

namespace sqlite {

struct Api {
#define VISTALOU_MEMBRE_SQLITE(nom) decltype(&::sqlite3_##nom) nom = nullptr;
    VISTALOU_FONCTIONS_SQLITE(VISTALOU_MEMBRE_SQLITE)
#undef VISTALOU_MEMBRE_SQLITE
};

// Whether the library loaded with every function; loads it the first time (on any thread).
bool disponible();
// Its functions. When the library could not be loaded, each one does nothing and answers
// SQLITE_MISUSE, zero or null, so that a journal not opened never crashes.
const Api &api();

} // namespace sqlite
