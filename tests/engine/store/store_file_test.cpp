// The store's file: values kept across reopening, the directory made when missing, open
// errors that name the file, unreadable files kept aside, and a store held twice refused.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "test_support.h"

namespace {

using engine::Store;
using store_test::Log;
using store_test::TempDir;
using store_test::readBytes;
using store_test::withSuffix;
using store_test::writeBytes;
namespace fs = std::filesystem;

// Opens file-backed stores in a temporary directory and compares values, log lines and
// neighbouring files after closing and reopening. An open ends in one of three ways: a working
// store, an error with no store, or an unreadable file kept aside under a new name with a fresh
// store in its place. A table of spoiled files drives the last way through one parameterised test.
// A store has to be closed before its file is opened again, because a held file is refused.
class StoreFileTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path file = dir / "settings.db";
    Log log;
};

// Files beside the store other than its own database, journal and lock files.
std::vector<fs::path> asideFiles(const fs::path& directory) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
        // Finds the marker anywhere in the name, so a journal kept aside is listed along with its
        // database.
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos) found.push_back(entry.path());
    }
    // Directory iteration has no set order. Sorting puts a kept database ahead of its own -wal and
    // -shm files, because its name is the beginning of theirs; the parameterised test relies on
    // that when it takes the front entry.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(StoreFileTest, ValuesSurviveReopening) {
    {
        // The inner scope closes this store; the open after it would be refused while this one was
        // still held.
        auto store = store_test::openStore(file, log);
        store->setInt("coins", 200);
        store->setFloat("volume", 0.5f);
        store->setFloat("whole", 3.0f);
        store->setString("name", "Ray \"Bay\" Guard");
        store->setInt("removed", 1);
        store->remove("removed");
    }
    auto store = store_test::openStore(file, log);
    EXPECT_EQ(store->get("coins"), std::optional<Store::Value>(std::int64_t{200}));
    EXPECT_EQ(store->get("volume"), std::optional<Store::Value>(0.5));
    // A float without a fraction must come back as a double and not as the integer 3.
    EXPECT_EQ(store->get("whole"), std::optional<Store::Value>(3.0));
    EXPECT_EQ(store->getString("name"), "Ray \"Bay\" Guard");
    EXPECT_FALSE(store->has("removed"));
    EXPECT_EQ(store->file(), file);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

TEST_F(StoreFileTest, MissingDirectoryIsCreated) {
    // Two directory levels are missing here, so creating just the last one would not be enough.
    const fs::path nested = dir / "data/bayguard/settings.db";
    auto store = store_test::openStore(nested, log);
    store->setInt("x", 1);
    EXPECT_TRUE(fs::is_regular_file(nested));
}

TEST_F(StoreFileTest, EmptyFileIsANewStore) {
    // Zero bytes count as a new store, not as an unreadable one: the open logs a line but keeps
    // nothing aside.
    writeBytes(file, "");
    auto store = store_test::openStore(file, log);
    EXPECT_TRUE(store->list().empty());
    store->setInt("x", 1);
    EXPECT_EQ(store->getInt("x"), 1);
    ASSERT_EQ(log.lines.size(), 1u) << "one line says the file was empty";
    EXPECT_NE(log.lines[0].find("was empty (0 bytes)"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

TEST_F(StoreFileTest, FlushLeavesEverythingInTheDatabaseFileItself) {
    auto store = store_test::openStore(file, log);
    for (int i = 0; i < 50; ++i) store->setInt("key" + std::to_string(i), i);
    store->flush();
    // Only the main file is copied: after a flush nothing may be waiting in the journal.
    const fs::path copy = dir / "copy.db";
    // The first store is still open, so the copy holds what flush wrote and not what closing would
    // have added. The copy has its own path and can be opened beside the original.
    fs::copy_file(file, copy);
    auto reopened = store_test::openStore(copy, log);
    ASSERT_EQ(reopened->list().size(), 50u);
    EXPECT_EQ(reopened->getInt("key49"), 49);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreFileTest, NanIsRefusedWithALogLineAndTheOldValueKept) {
    auto store = store_test::openStore(file, log);
    store->setFloat("speed", 1.5f);
    // The refused set must leave 1.5 in place, and its log line has to name both the key and the
    // file.
    store->setFloat("speed", std::nanf(""));
    EXPECT_EQ(store->getFloat("speed"), 1.5f);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("speed"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
}

// ---- errors opening -------------------------------------------------------------------

TEST_F(StoreFileTest, ParentThatIsAFileIsAnErrorNamingTheStore) {
    // A plain file stands where a directory is needed, so settings.db cannot be made below it.
    writeBytes(dir / "blocker", "x");
    const fs::path inside = dir / "blocker/settings.db";
    auto result = Store::open(inside, log.sink());
    EXPECT_FALSE(result.store);
    EXPECT_NE(result.error.find(inside.string()), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
}

TEST_F(StoreFileTest, DirectoryInPlaceOfTheFileIsAnErrorAndIsLeftAlone) {
    // A directory takes the store's own path. Unlike an unreadable file it is not renamed, and the
    // failure is reported through the error with nothing logged.
    fs::create_directory(file);
    auto result = Store::open(file, log.sink());
    EXPECT_FALSE(result.store);
    EXPECT_NE(result.error.find(file.string()), std::string::npos) << result.error;
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(asideFiles(dir.path()).empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoreFileTest, UnwritableDirectoryIsAnErrorWithTheReason) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    // Without write permission the directory can be listed and entered, but no file can be created
    // in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    auto result = Store::open(locked / "settings.db", log.sink());
    // Permissions are given back right after the open, so the directory does not stay locked
    // whatever the checks find.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_FALSE(result.store);
    EXPECT_NE(result.error.find((locked / "settings.db").string()), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("Permission denied"), std::string::npos) << result.error;
}

TEST_F(StoreFileTest, NoFileGivenIsAnError) {
    auto result = Store::open({}, log.sink());
    EXPECT_FALSE(result.store);
    EXPECT_FALSE(result.error.empty());
}

// ---- a store held by another open -----------------------------------------------------

TEST_F(StoreFileTest, SecondOpenInThisProcessIsRefusedAndTouchesNothing) {
    auto first = store_test::openStore(file, log);
    first->setInt("coins", 10);
    // Settles the files before their bytes are recorded, so that a difference found below comes
    // from the refused open.
    first->flush();
    const std::string before = readBytes(file);
    const std::string walBefore = readBytes(withSuffix(file, "-wal"));

    auto second = Store::open(file, log.sink());
    EXPECT_FALSE(second.store);
    EXPECT_EQ(second.error, "store " + file.string() + " is in use by another running copy of Bayguard");
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(readBytes(withSuffix(file, "-wal")), walBefore);
    EXPECT_TRUE(log.lines.empty());

    // The refused open must not disturb the first store, which can still write. Its hold ends with
    // reset, and then the third open succeeds and sees 11.
    first->setInt("coins", 11);
    EXPECT_EQ(first->getInt("coins"), 11);
    first.reset();
    auto third = store_test::openStore(file, log);
    EXPECT_EQ(third->getInt("coins"), 11);
}

TEST_F(StoreFileTest, SecondOpenThroughALinkIsRefused) {
    auto first = store_test::openStore(file, log);
    const fs::path link = dir / "link.db";
    fs::create_symlink(file, link);
    // Both paths reach the same file under another spelling, one through a symlink and one through
    // a dot component. Comparing path text would miss them.
    for (const fs::path& other : {link, dir.path() / "." / "settings.db"}) {
        auto second = Store::open(other, log.sink());
        EXPECT_FALSE(second.store) << other;
        EXPECT_NE(second.error.find("in use by another running copy"), std::string::npos) << second.error;
    }
}

TEST_F(StoreFileTest, OpenFromAnotherProcessIsRefusedWhileHeld) {
    auto held = store_test::openStore(file, log);
    held->setString("name", "held");
    held->flush();
    const std::string before = readBytes(file);

    // runInChild hands back just a number, so the error text travels through a pipe.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int status = store_test::runInChild([&] {
        close(pipeEnds[0]);
        auto result = Store::open(file, {});
        const std::string& error = result.error;
        const bool wrote = write(pipeEnds[1], error.data(), error.size()) == static_cast<ssize_t>(error.size());
        // Exit code 0 means both that the open was refused and that the whole message was sent.
        return (!result.store && wrote) ? 0 : 1;
    });
    // The parent's write end must be closed before reading. If the child had written nothing, read
    // would otherwise wait forever, because end of file comes only once no write end is open.
    close(pipeEnds[1]);
    std::string error(512, '\0');
    const ssize_t got = read(pipeEnds[0], error.data(), error.size());
    close(pipeEnds[0]);
    // Cuts the buffer to the bytes received. A failed read gives an empty string, which the
    // comparison below rejects.
    error.resize(got > 0 ? static_cast<std::size_t>(got) : 0);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(error, "store " + file.string() + " is in use by another running copy of Bayguard");
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(held->getString("name"), "held");
}

// ---- unreadable files -----------------------------------------------------------------

// Writes a real store of `count` entries, closed cleanly, and returns nothing: the file
// is left at `file` with no journal beside it.
void writeRealStore(const fs::path& file, int count) {
    auto result = Store::open(file, {});
    // ASSERT macros return without a value, so a helper that uses them has to be void.
    ASSERT_TRUE(result.store) << result.error;
    for (int i = 0; i < count; ++i) {
        // Long values make the file span many pages: 400 entries hold at least 400 * 60 = 24000
        // bytes, well over the sizes that the damage cases ask for.
        result.store->setString("key" + std::to_string(i), std::string(60, static_cast<char>('a' + i % 26)));
    }
}

// Works on the file through plain SQLite, so a case can make databases that the store would not
// write itself. sqlite3_open creates the file if it is missing.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    // The message stays null when nothing went wrong, and sqlite3_free accepts null.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Numbered text lines cut to exactly the asked size. The same size gives the same bytes, so a test
// that needs to tell two files apart uses different sizes.
std::string garbage(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i) bytes += "not a store, line " + std::to_string(i) + "\n";
    bytes.resize(size);
    return bytes;
}

struct UnreadableCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // leaves an unreadable store at the path
    const char* reason;                         // part of the log line
};

// Each entry must leave a file that Store::open keeps aside with the given reason in its log line.
// The name becomes part of a gtest name, so it may hold only letters, digits and underscores.
const UnreadableCase kUnreadableCases[] = {
    {"garbage_bytes", [](const fs::path& f) { writeBytes(f, garbage(5000)); }, "not a database"},
    {"garbage_with_a_journal",
     [](const fs::path& f) {
         writeBytes(f, garbage(300));
         writeBytes(withSuffix(f, "-wal"), garbage(700));
     },
     "not a database"},
    {"a_few_bytes", [](const fs::path& f) { writeBytes(f, "SQLite"); }, "not a database"},
    {"truncated_store",
     [](const fs::path& f) {
         writeRealStore(f, 400);
         const auto size = fs::file_size(f);
         // Half of more than 8192 bytes is still more than one 4096-byte page. The header page
         // survives, and the file fails for its missing pages, not for being no database.
         ASSERT_GT(size, 8192u);
         fs::resize_file(f, size / 2);
     },
     "damaged"},
    {"header_only",
     [](const fs::path& f) {
         writeRealStore(f, 400);
         // SQLite's file header is 100 bytes long, so it stays whole while the rest of the first
         // page is gone.
         fs::resize_file(f, 100);
     },
     "damaged"},
    {"damaged_page",
     [](const fs::path& f) {
         writeRealStore(f, 400);
         std::string bytes = readBytes(f);
         // The first page, with the header, is left alone, so the damage shows only when the store
         // looks further into the file.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xab');  // the second page
         writeBytes(f, bytes);
     },
     "damaged"},
    {"pages_never_used",
     [](const fs::path& f) {
         // Two pages beyond every table: SQLite's check reports them over several lines,
         // "*** in database main ***\nPage 3 is never used\nPage 4 ...", logged as one.
         writeRealStore(f, 3);
         std::string bytes = readBytes(f);
         const auto pages = static_cast<std::uint32_t>(bytes.size() / 4096 + 2);
         bytes.append(8192, '\0');  // two pages
         // Bytes 28 to 31 of SQLite's header hold the page count, highest byte first: 4 pages are
         // written as 0, 0, 0, 4. With the old count left there, SQLite would overlook the two
         // appended pages.
         for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<char>(pages >> (8 * (3 - i)));
         writeBytes(f, bytes);
     },
     "damaged: *** in database main ***; Page"},
    {"unknown_version",
     [](const fs::path& f) {
         writeRealStore(f, 3);
         // user_version is a number that SQLite keeps in the header for the application. The store
         // is sound otherwise, so the version alone must get it kept aside.
         runSql(f, "PRAGMA user_version = 7");
     },
     "settings version 7, this build reads version 1"},
    {"unknown_table_layout",
     [](const fs::path& f) {
         // Both the table's name and the version match a real store, which leaves the column
         // layout as the reason to refuse it.
         runSql(f, "CREATE TABLE settings (key TEXT PRIMARY KEY, value, changed INTEGER); "
                   "INSERT INTO settings VALUES ('coins', 5, 0); PRAGMA user_version = 1");
     },
     "settings table this build does not know"},
    {"another_programs_database",
     [](const fs::path& f) {
         // user_version is never set here and stays at SQLite's default of 0.
         runSql(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
     },
     "no settings version"},
    {"journal_without_its_database",
     [](const fs::path& f) {
         // A store whose game was killed leaves its journal; then the database is emptied.
         const int status = store_test::runInChild([&] {
             auto result = Store::open(f, {});
             if (!result.store) return 1;
             result.store->setInt("coins", 5);
             // Leaves without closing the store. A clean close of the last connection would move
             // the journal into the database and delete it, and this case needs the journal.
             _exit(0);
         });
         ASSERT_EQ(status, 0);
         ASSERT_GT(fs::file_size(withSuffix(f, "-wal")), 0u);
         // The database now has zero bytes, as in EmptyFileIsANewStore, but the journal beside it
         // may still hold data, so it must not pass for a new store.
         fs::resize_file(f, 0);
     },
     "journal left without its database"},
};

// gtest calls this to print the parameter; without it, it would dump the struct's raw bytes.
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableStoreTest : public StoreFileTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStoreTest, IsKeptAsideWithOneLogLineAndAFreshStoreOpens) {
    const UnreadableCase& c = GetParam();
    // A failed ASSERT inside make returns from make alone. This check stops the test from going on
    // with a half-made file.
    ASSERT_NO_FATAL_FAILURE(c.make(file));
    std::map<std::string, std::string> original;  // suffix -> bytes
    for (const char* suffix : {"", "-wal", "-shm"}) {
        // The bytes are read before the open, which is what moves the files aside.
        if (fs::exists(withSuffix(file, suffix))) original[suffix] = readBytes(withSuffix(file, suffix));
    }

    auto store = store_test::openStore(file, log);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->list().empty());

    const auto aside = asideFiles(dir.path());
    ASSERT_FALSE(aside.empty());
    const fs::path& asideFile = aside.front();
    // regex_match has to cover the whole name, so a journal in front of the list would fail here.
    // The optional last number leaves room for names that would otherwise be equal.
    EXPECT_TRUE(std::regex_match(asideFile.filename().string(),
                                 std::regex(R"(settings\.db\.unreadable-\d{8}-\d{6}(-\d+)?)")))
        << asideFile;
    for (const auto& [suffix, bytes] : original) {
        // The suffix stays at the end of the new name, so SQLite would still pair a kept database
        // with its journal.
        EXPECT_EQ(readBytes(withSuffix(asideFile, suffix)), bytes) << "file with suffix '" << suffix << "'";
    }

    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines.front();
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(asideFile.string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;

    store->setInt("coins", 3);
    store.reset();
    auto reopened = store_test::openStore(file, log);
    EXPECT_EQ(reopened->getInt("coins"), 3);
    // The fresh store has to open quietly the second time, so the count stays at one.
    EXPECT_EQ(log.lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableStoreTest, ::testing::ValuesIn(kUnreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFileTest, DatabaseWithoutSettingsIsANewStoreWithOneLine) {
    // What a first start that was killed before its table was committed leaves behind.
    runSql(file, "CREATE TABLE t (a); DROP TABLE t");
    // A dropped table leaves a valid database that has bytes but no tables. That sets it apart
    // from an empty file, and from another program's database, which is kept aside.
    ASSERT_GT(fs::file_size(file), 0u);
    auto store = store_test::openStore(file, log);
    EXPECT_TRUE(store->list().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("held no settings"), std::string::npos) << log.lines[0];
    store->setInt("x", 1);
    store.reset();
    auto reopened = store_test::openStore(file, log);
    EXPECT_EQ(reopened->getInt("x"), 1);
    EXPECT_EQ(log.lines.size(), 1u) << "a store with settings opens without a word";
}

TEST_F(StoreFileTest, EachUnreadableFileGetsItsOwnName) {
    writeBytes(file, garbage(1000));
    // The open keeps the garbage aside and makes a fresh store; reset closes that at once, so the
    // next round can overwrite the file.
    store_test::openStore(file, log).reset();
    writeBytes(file, garbage(2000));
    store_test::openStore(file, log).reset();

    const auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::size_t> sizes = {fs::file_size(aside[0]), fs::file_size(aside[1])};
    // The order of the names need not follow the order in which the files were kept, so the sizes
    // are sorted before they are compared.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1000, 2000}));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(StoreFileTest, ReadableStoreIsNeverKeptAside) {
    writeRealStore(file, 400);
    // Several rounds show that closing leaves nothing behind that a later open would take for
    // damage.
    for (int round = 0; round < 3; ++round) {
        auto store = store_test::openStore(file, log);
        EXPECT_EQ(store->list().size(), 400u);
    }
    EXPECT_TRUE(asideFiles(dir.path()).empty());
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
