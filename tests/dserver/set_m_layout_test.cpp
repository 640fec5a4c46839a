// The store's files, records and life cycle: what lands on disk, byte for byte.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "common/TarvinoError.h"
#include "dserver/dset_post_t.h"
#include "dserver/set_records.h"
#include "dserver/set_table.h"
#include "set_store_fixture.h"

namespace {

// Pins down the store's form on disk and its life cycle. The record encoders are compared with
// literal bytes, then whole stores are created, filled, reopened, renewed and destroyed while the
// tests look at the files directly. Dump runs db_dump on one sub-database and DumpRecords cuts its
// output down to data lines, so what is compared does not pass through the store's own reading
// code. Stores that hold sets are closed before their files are dumped or removed.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The printable dump of one sub-database, as the engine's own tool shows it.
std::string Dump(const std::string& file, const std::string& sub) {
  std::string out;
  // Error output is joined to the dump, so when the tool fails its message is shown by the check
  // that prints the dump.
  const std::string cmd = "db_dump -p -s " + sub + " " + file + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// The data lines of a dump: between HEADER=END and DATA=END, blank-led.
std::vector<std::string> DumpRecords(const std::string& dump) {
  // Keyed sub-databases give two lines a record, key then value. The record-number one gives its
  // values alone. Each data line starts with a blank, which is cut off.
  std::vector<std::string> lines;
  std::istringstream in(dump);
  std::string line;
  bool body = false;
  while (std::getline(in, line)) {
    if (line == "HEADER=END") body = true;
    else if (line == "DATA=END") body = false;
    else if (body) lines.push_back(line.substr(1));
  }
  return lines;
}

mode_t ModeOf(const std::string& path) {
  // Zeroed first, so a missing file reads as mode 0 and fails the comparison.
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The mask drops the file type and keeps the permission bits with set-id and sticky.
  return st.st_mode & 07777;
}

TEST(DsetPost, StoredFormIsTwelveLittleEndianBytes) {
  // The first entry has a different byte in each place of its 32-bit number, so a swapped byte
  // order shows. The second takes the edges: -32768 is stored as 00 80, and -2.5f, which is
  // 0xc0200000, as 00 00 20 c0.
  const std::vector<dset_post_t> posts = {
      {1, 2, 0x04030201u, 1.0f},
      {-1, -32768, 0xffffffffu, -2.5f},
  };
  std::string bytes;
  EncodeSetPosts(posts, bytes);
  // The length is given because the bytes contain zeros, at which a plain literal would end.
  const std::string want(
      "\x01\x00\x02\x00\x01\x02\x03\x04\x00\x00\x80\x3f"
      "\xff\xff\x00\x80\xff\xff\xff\xff\x00\x00\x20\xc0",
      24);
  EXPECT_EQ(bytes, want);
  // A trailing fragment (a torn entry) is not an entry.
  bytes += "\x07\x07\x07";
  // Starts with one entry to show that decoding appends: 27 bytes give two whole entries, three
  // bytes are dropped, and the vector ends with 1 + 2 = 3.
  std::vector<dset_post_t> back = {{9, 9, 9, 9.0f}};
  DecodeSetPosts(SetBytes(bytes), back);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1], posts[0]);
  EXPECT_EQ(back[2], posts[1]);
}

TEST(SetRecords, MetaRecordRoundTripsAndRejectsLengthsPastTheRecord) {
  const SetMetaRecord meta{7, 99, "key", "<xq/>", "", "1:0:5"};
  std::string bytes;
  ASSERT_TRUE(EncodeSetMetaRecord(meta, bytes));
  // The head is six 32-bit little-endian numbers: two counts, then the lengths of the four texts,
  // which follow without terminators. Here that is 24 + 3 + 5 + 0 + 5 = 37 bytes.
  ASSERT_EQ(bytes.size(), 24u + 3 + 5 + 0 + 5);
  EXPECT_EQ(bytes.substr(0, 24),
            std::string("\x07\0\0\0\x63\0\0\0\x03\0\0\0\x05\0\0\0\0\0\0\0\x05\0\0\0", 24));
  SetMetaRecord back;
  ASSERT_TRUE(DecodeSetMetaRecord(SetBytes(bytes), back));
  EXPECT_EQ(back.entry_count, 7u);
  EXPECT_EQ(back.estimated_total, 99u);
  EXPECT_EQ(back.set_key, "key");
  EXPECT_EQ(back.extended_query, "<xq/>");
  EXPECT_EQ(back.word, "");
  EXPECT_EQ(back.server_stats, "1:0:5");

  struct Bad {
    const char* what;
    std::string bytes;
  };
  std::string short_text = bytes.substr(0, bytes.size() - 1);
  std::string huge_length = bytes;
  // Offset 8 + 12 + 3 = 23 skips the two counts and the first three lengths and lands on the high
  // byte of the fourth, turning 5 into 0xff000005. The decoder must compare a length with the
  // bytes left before using it.
  huge_length[8 + 12 + 3] = '\xff';  // S's top byte: 4 GB of stats
  const Bad bad[] = {{"shorter than the head", bytes.substr(0, 23)},
                     {"last text cut", short_text},
                     {"length past the record", huge_length}};
  for (const Bad& b : bad)
    EXPECT_FALSE(DecodeSetMetaRecord(SetBytes(b.bytes), back)) << b.what;
}

TEST(SetRecords, IdReservationIsTwelveBytesWithItsCheck) {
  const std::string bytes = EncodeSetIdReserve({0x01020304});
  // Four letters of magic, the number in little-endian order, then its bitwise complement: 04 03
  // 02 01 is checked by fb fc fd fe.
  EXPECT_EQ(bytes, std::string("SIDR\x04\x03\x02\x01\xfb\xfc\xfd\xfe", 12));
  SetIdReserve back;
  ASSERT_TRUE(DecodeSetIdReserve(SetBytes(bytes), back));
  EXPECT_EQ(back.reserved_through, 0x01020304u);

  std::string torn = bytes;
  torn[4] = '\x05';  // the value changed, its check not
  std::string magic = bytes;
  magic[0] = 's';
  // The length must be exactly twelve; one byte more is refused as well as one less.
  const std::pair<const char*, std::string> bad[] = {
      {"torn", torn}, {"other magic", magic}, {"short", bytes.substr(0, 11)},
      {"long", bytes + '\0'}, {"empty", ""}};
  for (const auto& [what, b] : bad)
    EXPECT_FALSE(DecodeSetIdReserve(SetBytes(b), back)) << what;

  // Rounds an id up to the last id of its block; an id that already ends a block stays. The end of
  // the highest block is held at 0xffffffff, where rounding up would wrap round to a small number.
  EXPECT_EQ(SetIdBlockEnd(0), 0u);
  EXPECT_EQ(SetIdBlockEnd(1), kSetIdBlock);
  EXPECT_EQ(SetIdBlockEnd(kSetIdBlock), kSetIdBlock);
  EXPECT_EQ(SetIdBlockEnd(kSetIdBlock + 1), 2 * kSetIdBlock);
  EXPECT_EQ(SetIdBlockEnd(0xffffffffu), 0xffffffffu);
}

// A new id is reserved in the file, block by block, before it is given out;
// a store made where the directory's store has gone goes on past every
// reserved id, and one that cannot tell them is not made.
TEST(SetDb, IdsAreReservedAndANewStoreGoesOnPastThem) {
  TempDir dir;
  const std::string ids = dir.str() + "/set.ids";
  // Reads the file without the store, and gives 0 when it is missing or does not decode.
  const auto reserved = [&ids] {
    std::ifstream in(ids, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    SetIdReserve r;
    return DecodeSetIdReserve(SetBytes(bytes), r) ? r.reserved_through : 0;
  };
  {
    set_m store("TEST", dir.str(), 0, true);
    ASSERT_EQ(store.StartSetDB(true), 0);
    EXPECT_EQ(store.reserve_path(), ids);
    unsigned id = 0;
    ASSERT_EQ(store.Set_insert("a", "", 1, MakeEntries(1, 2), "", "", id), 0);
    EXPECT_EQ(id, 1u);
    // Using one id reserves the whole block, so the file is not written again for each new set.
    EXPECT_EQ(reserved(), kSetIdBlock);
    ASSERT_EQ(store.CloseSetDB(), 0);
  }
  // Removes the store alone; set.ids lies beside its directory and survives.
  std::filesystem::remove_all(dir.str() + "/set");
  {
    set_m store("TEST", dir.str(), 0, true);
    ASSERT_EQ(store.StartSetDB(true), 0);
    unsigned id = 0;
    ASSERT_EQ(store.Set_insert("b", "", 1, MakeEntries(2, 2), "", "", id), 0);
    // Only id 1 was used, but the new store cannot know that and skips the full block. An old
    // number held by a client therefore cannot come to mean a different set.
    EXPECT_EQ(id, kSetIdBlock + 1);
    EXPECT_EQ(reserved(), 2 * kSetIdBlock);
    ASSERT_EQ(store.CloseSetDB(), 0);
  }
  std::filesystem::remove_all(dir.str() + "/set");
  // Five bytes are left, so the reserved ids can no longer be read.
  std::ofstream(ids, std::ios::binary | std::ios::trunc) << "SIDR\x01";
  set_m store("TEST", dir.str(), 0, true);
  // Starts at another value than the one expected, so kRenewed must have been written even though
  // the start fails.
  SetDBStart how = SetDBStart::kOpened;
  EXPECT_EQ(store.StartSetDB(true, &how), EBADMSG);
  EXPECT_EQ(how, SetDBStart::kRenewed);
  EXPECT_EQ(store.renewal().unknown_ids, EBADMSG);
  // The refusal comes before the directory is made, so no half-made store is left for the next
  // start to open.
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/set"));
}

TEST(SetDb, HomeAndAbsolutePaths) {
  struct Case {
    const char* directory;
    const char* home;
  };
  // One trailing slash makes no difference to the home, and the root keeps its own slash, which
  // gives "//set".
  const Case homes[] = {{"/data/db/", "/data/db/set"},
                        {"/data/db", "/data/db/set"},
                        {"/", "//set"},
                        {"db", "db/set"}};
  for (const Case& c : homes)
    EXPECT_EQ(set_db_t("N", c.directory).home, c.home) << c.directory;
  EXPECT_EQ(set_db_t("N", "/x").set_name, "N.SET");

  set_m store("N", "/x", 0, true);
  std::string cwd;
  ASSERT_EQ(store.get_cwd(cwd), 0);
  struct PathCase {
    const char* path;
    bool relative;  // the result is the current directory + `want`
    const char* want;
  };
  // A trailing slash is dropped except where it is the whole path. A leading dot goes only when it
  // stands alone or before a slash, so "./store" leaves "/store" behind the joining slash while
  // ".hidden" and "../x" stay whole.
  const PathCase paths[] = {{"/srv/db/set/", false, "/srv/db/set"},
                            {"/", false, "/"},
                            {"db/set", true, "/db/set"},
                            {"db/", true, "/db"},
                            {".", true, ""},
                            {"./store", true, "//store"},
                            {".hidden", true, "/.hidden"},
                            {"../x", true, "/../x"}};
  for (const PathCase& c : paths) {
    std::string result;
    ASSERT_EQ(store.absolute_path(c.path, result, false), 0);
    EXPECT_EQ(result, (c.relative ? cwd : "") + c.want) << c.path;
  }
  std::string resolved;
  // The last argument asks for the path to be resolved, which needs it to exist; with false the
  // work is done on the text alone.
  EXPECT_EQ(store.absolute_path("/no/such/dir/anywhere", resolved, true), -8108);
}

TEST(SetDb, ErrMsgNamesEveryKindOfCode) {
  struct Case {
    int code;
    std::string text;
  };
  // One function covers several ranges: positive system errors, the engine's negative codes and
  // the store's own. -60009, which may stand in a set's stats, has an empty text.
  const Case cases[] = {
      {0, "Successful return: 0"},
      {ENOENT, "No such file or directory"},
      {DB_NOTFOUND, db_strerror(DB_NOTFOUND)},
      {DB_RUNRECOVERY, db_strerror(DB_RUNRECOVERY)},
      {-8004, "Cannot Destroy Set DB."},
      {-8112, "Set type error."},
      {-60009, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(set_m::err_msg(c.code), c.text) << c.code;
  // Two empty strings would also satisfy the comparison above, so the engine's text is checked to
  // hold something.
  EXPECT_NE(set_m::err_msg(DB_NOTFOUND), "");
}

TEST(SetDb, CreateMakesTheFilesAndAnEmptyStore) {
  TempDir dir;
  set_m store("TEST", dir.str(), 0, true);
  ASSERT_EQ(store.CreateSetDB(), 0);
  const std::string home = dir.str() + "/set";
  EXPECT_EQ(Slurp(home + "/_SET_LOCK_FILE"), "set lock file..\n");
  EXPECT_EQ(Slurp(home + "/DB_CONFIG"),
            "set_lk_max_locks 500000\nset_lk_max_lockers 100000\n"
            "set_lk_max_objects 50000\nset_lg_regionmax 600000\n"
            "set_tx_max 500000\n");
  EXPECT_EQ(ModeOf(home + "/_SET_LOCK_FILE"), 0644u);
  EXPECT_EQ(ModeOf(home + "/DB_CONFIG"), 0644u);
  EXPECT_TRUE(std::filesystem::is_directory(home + "/log"));

  const std::string file = home + "/TEST.SET";
  // Keys come out in sorted order, and each counter is a 32-bit zero. The tool writes unprintable
  // bytes as a backslash and two hex digits.
  EXPECT_EQ(DumpRecords(Dump(file, "TS_TABLE")),
            (std::vector<std::string>{"CHECK_POINT", "\\00\\00\\00\\00",
                                      "CUR_SETNUMBER", "\\00\\00\\00\\00",
                                      "TIME_SEQUENCE", "\\00\\00\\00\\00"}));
  for (const char* sub : {"QUERY_TABLE", "SETNUM_TABLE", "SETPOST_TABLE",
                          "WORK_TABLE"}) {
    const std::string dump = Dump(file, sub);
    // A failed dump would also yield no records; the header shows that the sub-database was really
    // read.
    EXPECT_NE(dump.find("HEADER=END"), std::string::npos) << sub << dump;
    EXPECT_TRUE(DumpRecords(dump).empty()) << sub;
  }
  EXPECT_NE(Dump(file, "SETPOST_TABLE").find("type=recno"), std::string::npos);

  // Never over an existing store.
  EXPECT_EQ(store.CreateSetDB(), EEXIST);
}

TEST_F(SetStoreTest, StoredSetIsLaidOutByteForByte) {
  const unsigned n = Insert("q<:>k", {{1, 2, 3, 0.5f}, {4, 5, 6, 2.0f}}, 300,
                            "st");
  ASSERT_EQ(n, 1u);
  // Closed before db_dump, a separate process, opens the file.
  ASSERT_EQ(store_->CloseSetDB(), 0);
  const std::string file = dir_.str() + "/set/TEST.SET";
  EXPECT_EQ(DumpRecords(Dump(file, "TS_TABLE")),
            (std::vector<std::string>{"CHECK_POINT", "\\00\\00\\00\\00",
                                      "CUR_SETNUMBER", "\\01\\00\\00\\00",
                                      "TIME_SEQUENCE", "\\01\\00\\00\\00"}));
  // The value starts with the entry count 2 and the estimated total 300, which is 0x012c: the byte
  // 2c prints as a comma, followed by 01.
  EXPECT_EQ(DumpRecords(Dump(file, "QUERY_TABLE")),
            (std::vector<std::string>{
                "q<:>k",
                "\\02\\00\\00\\00,\\01\\00\\00\\01\\00\\00\\00\\00\\00\\00\\00"}));
  // The set number is the key. The value is the meta record: counts 2 and 300, text lengths 5, 5,
  // 0 and 2, then the texts run together, the empty one leaving no trace.
  EXPECT_EQ(DumpRecords(Dump(file, "SETNUM_TABLE")),
            (std::vector<std::string>{
                "\\01\\00\\00\\00",
                "\\02\\00\\00\\00,\\01\\00\\00\\05\\00\\00\\00\\05\\00\\00\\00"
                "\\00\\00\\00\\00\\02\\00\\00\\00q<:>k<xq/>st"}));
  // Both entries are packed into one record of 24 bytes. The floats end in printable bytes: 0.5f
  // is 00 00 00 3f, shown as "?", and 2.0f is 00 00 00 40, shown as "@".
  EXPECT_EQ(DumpRecords(Dump(file, "SETPOST_TABLE")),
            (std::vector<std::string>{
                "\\01\\00\\02\\00\\03\\00\\00\\00\\00\\00\\00?"
                "\\04\\00\\05\\00\\06\\00\\00\\00\\00\\00\\00@"}));
}

// The flag of StartSetDB decides: true opens a store that is there, false puts an empty one in its
// place. Each block uses a new set_m, so what is found must come from disk.
TEST(SetDb, StartUpReusesOrReplacesTheStore) {
  TempDir dir;
  unsigned set_number = 0;
  {
    set_m store("TEST", dir.str(), 0, true);
    // Reuse over nothing makes a store.
    ASSERT_EQ(store.StartSetDB(true), 0);
    ASSERT_EQ(store.Set_insert("k", "", 1, MakeEntries(1, 3), "", "",
                               set_number),
              0);
    ASSERT_EQ(store.CloseSetDB(), 0);
    EXPECT_EQ(store.CloseSetDB(), 0);  // a second close touches nothing
  }
  {
    set_m store("TEST", dir.str(), 0, true);
    ASSERT_EQ(store.StartSetDB(true), 0);
    unsigned found = 0, count = 0, total = 0;
    ASSERT_EQ(store.Set_find("k", found, count, total), 0);
    EXPECT_EQ(found, set_number);
    EXPECT_EQ(count, 3u);
  }
  {
    set_m store("TEST", dir.str(), 0, true);
    ASSERT_EQ(store.StartSetDB(false), 0);
    // Filled with 9 so that the zeros expected below must have been written by the calls.
    unsigned found = 9, count = 9, total = 9, cur = 9;
    ASSERT_EQ(store.Set_find("k", found, count, total), 0);
    EXPECT_EQ(found, 0u);
    ASSERT_EQ(store.get_cur_setnumber(cur), 0);
    EXPECT_EQ(cur, 0u);
  }
}

TEST(SetDb, DestroyAndOpenOfAMissingStoreGiveNoSuchFile) {
  TempDir dir;
  set_m store("TEST", dir.str() + "/absent", 0, true);
  EXPECT_EQ(store.DestroySetDB(), ENOENT);
  // Opening does not create: the missing directory is still missing afterwards.
  EXPECT_EQ(store.OpenSetDB(), ENOENT);
  EXPECT_FALSE(store.is_open());
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/absent"));

  set_m made("TEST", dir.str(), 0, true);
  ASSERT_EQ(made.CreateSetDB(), 0);
  ASSERT_EQ(made.DestroySetDB(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/set"));
  // Without its region files the environment is made anew from DB_CONFIG,
  // which the engine must accept.
  ASSERT_EQ(made.CreateSetDB(), 0);
  // The engine keeps its shared regions in files named "__db." and a number. With them gone, the
  // following destroy has to build the environment again before it can clear the store.
  for (const auto& e : std::filesystem::directory_iterator(dir.str() + "/set"))
    if (e.path().filename().string().rfind("__db.", 0) == 0)
      std::filesystem::remove(e.path());
  ASSERT_EQ(made.DestroySetDB(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/set"));
  // Destroy also clears a store whose creation stopped before its log directory.
  ASSERT_TRUE(std::filesystem::create_directory(dir.str() + "/set"));
  // The home is empty here, without configuration, database or log directory, and destroying it
  // must still succeed so that a new store can be created.
  EXPECT_EQ(made.DestroySetDB(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/set"));
}

}  // namespace
