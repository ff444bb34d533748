/*
 * Keeps typed key-value settings in one SQLite table, behind a single process-wide store guarded
 * by a mutex. Reads, writes and deletes take the lock through Ready, which opens the default file
 * on first use, then run a prepared statement that is reset before the lock is released. A damaged
 * file is moved aside and replaced once; when no file can be used, the same schema runs in memory
 * and the settings last only until the store is closed. Getters return the default both for a
 * missing key and for one stored under another type.
 */
#include "platform/settings/Settings.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/fs/Paths.h"

namespace lv {
namespace fs = std::filesystem;

namespace {

// These words are stored in the rows and repeated in the table's CHECK constraint; changing one
// here alone makes its writes fail and its existing rows unreadable.
constexpr const char* kTypeString = "string";
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";

// The statements belong to one connection and are replaced whenever the store is reopened, so no
// pointer to them may be kept past the lock.
struct Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
};

// The mutex guards all other members. A non-null `db` means the store is open, and `persistent`
// tells a file from the in-memory fallback.
struct Store {
    std::mutex mutex;
    sqlite3* db = nullptr;
    Statements st;
    fs::path path;
    bool persistent = false;

    ~Store() { CloseLocked(); }

    // The caller holds the mutex. Statements go first because sqlite3_close refuses a connection
    // that still has some. Null pointers are harmless to finalize, so a half-opened or already
    // closed store may be passed too.
    void CloseLocked() {
        for (sqlite3_stmt* s : {st.get, st.set, st.del, st.delAll}) sqlite3_finalize(s);
        st = {};
        if (db) sqlite3_close(db);
        db = nullptr;
        path.clear();
        persistent = false;
    }
};

Store& S() {
    static Store s;
    return s;
}

// Binds a text without the NULL that an empty view's null data pointer would give.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must live until
    // Using clears the binding. A NULL key would match no row and break the NOT NULL rule on
    // insert.
    return sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

// Resets a statement when the scope ends, whatever path the call took.
struct Using {
    sqlite3_stmt* s;
    // Resetting ends the statement's hold on the database, and clearing drops the pointers into
    // the caller's text. Users declare it after the lock, so it runs while the mutex is still
    // held.
    ~Using() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

std::string Error(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // Copied before the message is freed; sqlite3_free accepts null.
    error = message ? message : Error(db);
    sqlite3_free(message);
    return false;
}

// Takes the first column of the first row and ignores further rows. A statement that yields no row
// gives nullopt, just like a failed one.
std::optional<std::string> SingleText(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        error = Error(db);
        return std::nullopt;
    }
    std::optional<std::string> result;
    if (int rc = sqlite3_step(s); rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        result = text ? text : "";
    } else {
        error = Error(db);
    }
    sqlite3_finalize(s);
    return result;
}

// Schema and prepared statements; shared by the file and the in-memory store.
bool Prepare(Store& s, std::string& error) {
    // `value` has no declared type, so SQLite stores what is bound without converting it: the text
    // "12" stays text and 12 stays an integer, which the getters' type checks rely on.
    if (!Exec(s.db,
              "CREATE TABLE IF NOT EXISTS settings ("
              " key TEXT PRIMARY KEY NOT NULL,"
              " type TEXT NOT NULL CHECK (type IN ('string', 'int', 'float')),"
              " value)",
              error))
        return false;
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&s.st.get, "SELECT type, value FROM settings WHERE key = ?1"},
        {&s.st.set,
         "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
         // Storing what is already there writes nothing (the catalogue copy is megabytes).
         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value "
         "WHERE type IS NOT excluded.type OR value IS NOT excluded.value"},
        {&s.st.del, "DELETE FROM settings WHERE key = ?1"},
        {&s.st.delAll, "DELETE FROM settings"},
    };
    // On a failure the statements prepared so far stay in the store, and CloseLocked finalizes
    // them.
    for (const auto& [target, sql] : statements)
        if (sqlite3_prepare_v3(s.db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr) != SQLITE_OK) {
            error = Error(s.db);
            return false;
        }
    return true;
}

// `damaged`: the file is there but no readable database (not a database, or corrupt).
bool OpenFile(Store& s, const fs::path& path, std::string& error, bool& damaged) {
    std::error_code ec;
    // An error here is not looked at, because opening the file then fails and reports it.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // Even a failed open can leave a handle in `db`; it supplies the error text and is closed by
    // OpenLocked.
    if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = Error(s.db);
        return false;
    }
    sqlite3_extended_result_codes(s.db, 1);
    // SQLite may open a write-protected file read-only although writing was asked for, which would
    // otherwise show only at the first store.
    if (sqlite3_db_readonly(s.db, "main") == 1) {
        error = "the file is read-only";
        return false;
    }
    // Waits up to 5 seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(s.db, 5000);
    // The first statement is where a file that is no database shows itself.
    auto check = SingleText(s.db, "PRAGMA quick_check(1)", error);
    if (!check) {
        // Just these codes mark the file as damaged. A busy database or one that cannot be read
        // for another reason is left where it is, and the run goes on in memory.
        const int code = sqlite3_errcode(s.db);
        damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        return false;
    }
    if (*check != "ok") {
        error = "damaged database: " + *check;
        damaged = true;
        return false;
    }
    // The schema first: a database of some other program is refused before anything in it changes.
    if (!Prepare(s, error)) return false;
    auto mode = SingleText(s.db, "PRAGMA journal_mode=WAL", error);
    if (!mode) return false;
    if (*mode != "wal")
        Log::Warning("Stored settings: write-ahead log not available ({}), using journal mode {}", path.string(), *mode);
    // FULL: a commit that returned survives a crash of the app and a loss of power.
    return Exec(s.db, "PRAGMA synchronous=FULL", error);
}

// Moves a damaged file (and its journal files) aside under a name of its own; the new name.
std::optional<fs::path> MoveAside(const fs::path& path) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    fs::path aside = path;
    aside += ".damaged-" + std::to_string(stamp);
    std::error_code ec;
    // The database goes first: if it cannot be moved, its journal files stay with it.
    fs::rename(path, aside, ec);
    if (ec) return std::nullopt;
    // A journal left behind could be applied to the new database of the same name. The suffix goes
    // after the stamp, so "settings.db-wal" becomes "settings.db.damaged-<seconds>-wal" and still
    // matches its moved database.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path extra = path, extraAside = aside;
        extra += suffix;
        extraAside += suffix;
        if (fs::exists(extra, ec)) fs::rename(extra, extraAside, ec);
    }
    return aside;
}

// The caller holds the mutex. Tries the file, then a fresh file if the old one was damaged and
// could be moved, then memory. `path` and `persistent` are set only when a file was opened.
void OpenLocked(Store& s, const fs::path& path) {
    s.CloseLocked();
    std::string error;
    bool damaged = false;
    if (OpenFile(s, path, error, damaged)) {
        s.path = path;
        s.persistent = true;
        return;
    }
    // A damaged file would fail every run: keep it for inspection and start afresh.
    if (damaged) {
        // The connection has to be closed before its files are renamed.
        s.CloseLocked();
        if (const auto aside = MoveAside(path)) {
            Log::Warning("Stored settings: {} was damaged ({}); it was moved to {} and the app starts with default settings",
                         path.string(), error, aside->string());
            std::string again;
            bool stillDamaged = false;
            if (OpenFile(s, path, again, stillDamaged)) {
                s.path = path;
                s.persistent = true;
                return;
            }
            error = again;
        }
    }
    Log::Error("Stored settings: cannot use {}: {}. Going on with settings kept in memory for this run",
               path.string(), error);
    // Drops whatever the failed attempt left open, so the handle is not lost when `db` is assigned
    // again.
    s.CloseLocked();
    if (sqlite3_open_v2(":memory:", &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !Prepare(s, error)) {
        Log::Error("Stored settings: no in-memory store either: {}", error.empty() ? Error(s.db) : error);
        // Leaves `db` null, so the next use tries the file again. A working in-memory store is
        // instead kept until Open or Close.
        s.CloseLocked();
    }
}

// The store, opened at <data>/settings.db on first use; null only if even memory failed.
Store* Ready(std::unique_lock<std::mutex>& lock) {
    // The lock is handed to the caller because the store may be used only while it is held.
    Store& s = S();
    lock = std::unique_lock(s.mutex);
    if (!s.db) OpenLocked(s, Paths::DataDir() / "settings.db");
    return s.db ? &s : nullptr;
}

// Valid only inside the reader passed to WithRow. `valueType` is taken beforehand, since
// sqlite3_column_type is no longer reliable once a column has been converted.
struct Row {
    std::string type;
    int valueType = SQLITE_NULL;
    sqlite3_stmt* s;
};

// Runs `read` on the row of `key` while the statement still holds it.
template <class Read>
auto WithRow(std::string_view key, Read read) -> decltype(read(std::declval<Row&>())) {
    // The reader must return an optional. It runs with the mutex held, so calling another Settings
    // method from it would deadlock.
    std::unique_lock<std::mutex> lock;
    Store* s = Ready(lock);
    if (!s) return std::nullopt;
    Using use{s->st.get};
    BindText(s->st.get, 1, key);
    int rc = sqlite3_step(s->st.get);
    // The key is the primary key, so there is one row or none and a single step is enough.
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        Log::Error("Stored settings: cannot read \"{}\": {}", key, Error(s->db));
        return std::nullopt;
    }
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s->st.get, 0));
    Row row{type ? type : "", sqlite3_column_type(s->st.get, 1), s->st.get};
    // The result must own its data, because SQLite's text pointers die when `use` resets the
    // statement on return.
    return read(row);
}

// `bind` fills the third parameter, the value. Key and value are only borrowed, which works
// because the statement runs to its end before this returns.
template <class Bind>
bool Write(std::string_view key, const char* type, Bind bind) {
    std::unique_lock<std::mutex> lock;
    Store* s = Ready(lock);
    if (!s) return false;
    sqlite3_stmt* st = s->st.set;
    Using use{st};
    BindText(st, 1, key);
    sqlite3_bind_text(st, 2, type, -1, SQLITE_STATIC);
    bind(st);
    // Also SQLITE_DONE when the row already held the same type and value and nothing was written.
    // Without an open transaction the step commits by itself.
    if (sqlite3_step(st) != SQLITE_DONE) {
        Log::Error("Stored settings: cannot store \"{}\": {}", key, Error(s->db));
        return false;
    }
    return true;
}

// Takes a pointer to member because the statement exists only once Ready has opened the store.
bool Run(sqlite3_stmt* Statements::*which, std::string_view key) {
    std::unique_lock<std::mutex> lock;
    Store* s = Ready(lock);
    if (!s) return false;
    sqlite3_stmt* st = s->st.*which;
    Using use{st};
    // Deleting everything has no parameter; there `key` only serves the log message. Deleting a
    // key that does not exist succeeds as well.
    if (which == &Statements::del) BindText(st, 1, key);
    if (sqlite3_step(st) != SQLITE_DONE) {
        Log::Error("Stored settings: cannot delete \"{}\": {}", key, Error(s->db));
        return false;
    }
    return true;
}

}  // namespace

bool Settings::HasKey(std::string_view key) {
    return WithRow(key, [](Row&) { return std::optional<bool>(true); }).value_or(false);
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    auto value = WithRow(key, [](Row& r) -> std::optional<std::string> {
        if (r.type != kTypeString) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(r.s, 1));
        // The length comes from SQLite and is asked for after the text, so it counts the bytes of
        // that same UTF-8 form.
        return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(r.s, 1)));
    });
    return value ? std::move(*value) : std::string(defaultValue);
}

std::int64_t Settings::GetInt(std::string_view key, std::int64_t defaultValue) {
    return WithRow(key, [](Row& r) -> std::optional<std::int64_t> {
               // No conversion between types: after SetFloat("volume", 2) a GetInt("volume", 7)
               // gives 7.
               if (r.type != kTypeInt || r.valueType != SQLITE_INTEGER) return std::nullopt;
               return sqlite3_column_int64(r.s, 1);
           })
        .value_or(defaultValue);
}

float Settings::GetFloat(std::string_view key, float defaultValue) {
    return WithRow(key, [](Row& r) -> std::optional<float> {
               if (r.type != kTypeFloat) return std::nullopt;
               // SQLite keeps a NaN as NULL.
               if (r.valueType == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
               if (r.valueType != SQLITE_FLOAT && r.valueType != SQLITE_INTEGER) return std::nullopt;
               // Every float fits a double exactly, so a stored 0.1f comes back as the same 0.1f.
               return static_cast<float>(sqlite3_column_double(r.s, 1));
           })
        .value_or(defaultValue);
}

bool Settings::SetString(std::string_view key, std::string_view value) {
    return Write(key, kTypeString, [&](sqlite3_stmt* s) { BindText(s, 3, value); });
}

// Replaces the type along with the value, so a key that held a string is an int from then on.
bool Settings::SetInt(std::string_view key, std::int64_t value) {
    return Write(key, kTypeInt, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

bool Settings::SetFloat(std::string_view key, float value) {
    return Write(key, kTypeFloat, [&](sqlite3_stmt* s) {
        if (std::isnan(value)) sqlite3_bind_null(s, 3);
        else sqlite3_bind_double(s, 3, value);
    });
}

bool Settings::DeleteKey(std::string_view key) { return Run(&Statements::del, key); }

bool Settings::DeleteAll() { return Run(&Statements::delAll, "every key"); }

// Commits are already durable when a setter returns; this only copies the write-ahead log into the
// database file. The passive checkpoint waits for no one, and busy counts as success because the
// data remains in the log. An in-memory store has nothing to save and reports true.
bool Settings::Save() {
    std::unique_lock<std::mutex> lock;
    Store* s = Ready(lock);
    if (!s) return false;
    if (!s->persistent) return true;
    int rc = sqlite3_wal_checkpoint_v2(s->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        Log::Error("Stored settings: cannot save {}: {}", s->path.string(), Error(s->db));
        return false;
    }
    return true;
}

// Closes the current store first and does not go through Ready, which would open the default file.
// False means the settings are in memory or unavailable, not that calls will necessarily fail.
bool Settings::Open(const fs::path& path) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    OpenLocked(s, path);
    return s.persistent;
}

// Not final: the next use opens the default file again, even if Open had named another path.
void Settings::Close() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.CloseLocked();
}

// Opens the store if needed, so the answer describes the one really in use.
bool Settings::IsPersistent() {
    std::unique_lock<std::mutex> lock;
    Store* s = Ready(lock);
    return s && s->persistent;
}

// Does not open anything: empty before the first use, after Close and for the in-memory store.
fs::path Settings::FilePath() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return s.path;
}

}  // namespace lv
