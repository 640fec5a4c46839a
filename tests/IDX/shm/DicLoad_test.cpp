// Dictionary loading into System V segments. This program runs in its own IPC
// namespace, so the fixed keys are ours alone; every test starts and ends
// without segments.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "support/DicGen.h"
#include "support/FlockHolder.h"
#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/dict/src/DicShmLock.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"
#include "support/DicSegments.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;  // exit status, or -1 after a signal
  std::string out, err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs body in a child process with its standard streams captured; the
// child's exit status is body's result unless body ends the process itself.
Outcome InChild(const std::function<int()>& body) {
  fs::path out = fs::temp_directory_path() / ("dicload-out-" + std::to_string(::getpid()));
  fs::path err = fs::temp_directory_path() / ("dicload-err-" + std::to_string(::getpid()));
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(o, 1);
    ::dup2(e, 2);
    int rc = body();
    std::fflush(nullptr);
    ::_exit(rc);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  Outcome result;
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  fs::remove(out);
  fs::remove(err);
  return result;
}

bool SegmentExists(int key) { return ::shmget(key, 0, 0) >= 0; }

shmid_ds SegmentStat(int key) {
  shmid_ds ds{};
  int id = ::shmget(key, 0, 0);
  if (id >= 0) ::shmctl(id, IPC_STAT, &ds);
  return ds;
}

uint64_t SumOfSizes(const fs::path& dic) {
  std::string bytes = ReadFile(dic);
  uint64_t sum = 0;
  for (int b = 0; b < kDicBuckets; ++b)
    sum += DecodeDicHeader(reinterpret_cast<const unsigned char*>(bytes.data()) +
                           b * kDicHeaderBytes).size;
  return sum;
}

// What a program does with a load's status: a fatal one ends the process
// with its status; otherwise 1 when loaded, else 0.
int EndIfFatal(DicStatus status) {
  if (status.fatal()) {
    std::fflush(nullptr);
    ::_exit(status.end_status);
  }
  return status.loaded ? 1 : 0;
}

int Load(const fs::path& dir) {
  InitDicHeader(ProcessDictionaries());
  return EndIfFatal(LoadDictionary(ProcessDictionaries(), dir.c_str()));
}

class DicLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    RemoveDicSegments();
    dir_ = fs::temp_directory_path() / ("k_dic-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(GenerateDictionariesFromFile(
                  TARVINO_SOURCE_DIR "/tests/support/k_dic_words.txt", dir_.string()),
              "");
  }
  void TearDown() override {
    ClearDic(ProcessDictionaries());
    InitUserDicHeader(ProcessDictionaries());
    RemoveDicSegments();
    fs::remove_all(dir_);
  }

  // Overwrites bytes of a dictionary file at offset.
  void Patch(const char* file, std::size_t offset, const std::string& bytes) {
    std::string data = ReadFile(dir_ / file);
    data.replace(offset, bytes.size(), bytes);
    WriteFile(dir_ / file, data);
  }
  DIC_HEADER Header(const char* file, int bucket) {
    std::string data = ReadFile(dir_ / file);
    return DecodeDicHeader(reinterpret_cast<const unsigned char*>(data.data()) +
                           bucket * kDicHeaderBytes);
  }
  static std::string LE32(uint32_t v) {
    std::string s(4, '\0');
    PutLe32(reinterpret_cast<unsigned char*>(s.data()), v);
    return s;
  }

  fs::path dir_;
};

}  // namespace

TEST_F(DicLoadTest, FirstProcessFillsTheNineSegmentsTheNextAttaches) {
  Outcome first = InChild([&] { return Load(dir_); });
  ASSERT_EQ(first.status, 1) << first.out << first.err;

  const std::pair<int, const char*> sized[] = {
      {0x30, "DICMAIN.DIC"}, {0x50, "DICNTAIL.DIC"}, {0x60, "DICPTAIL.DIC"},
      {0x70, "DICBTAIL.DIC"}, {0x10, "DICCN.DIC"}};
  for (const auto& [key, file] : sized) {
    SCOPED_TRACE(file);
    EXPECT_EQ(SegmentStat(key).shm_segsz, SumOfSizes(dir_ / file));
  }
  const std::pair<int, const char*> texts[] = {
      {0x80, "DICNTAIL.CON"}, {0x90, "DICPTAIL.CON"}, {0x100, "DICBTAIL.CON"},
      {0x20, "DICCN.CON"}};
  for (const auto& [key, file] : texts) {
    SCOPED_TRACE(file);
    EXPECT_EQ(SegmentStat(key).shm_segsz, fs::file_size(dir_ / file));
  }
  for (const DicShmEntry& e : kDicShmTable) {
    SCOPED_TRACE(e.file);
    EXPECT_EQ(SegmentStat(e.key).shm_perm.mode & 0777, 0644u);
  }

  // ipcs -m lists the keys with those sizes.
  std::string listing;
  if (std::FILE* p = ::popen("ipcs -m", "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) listing += buf;
    ::pclose(p);
  }
  EXPECT_NE(listing.find("0x00000100"), std::string::npos) << listing;
  EXPECT_NE(listing.find("0x00000030"), std::string::npos) << listing;

  // The second process attaches: the creator stays the first one, and it
  // reads the same words.
  pid_t creator = SegmentStat(0x30).shm_cpid;
  ASSERT_EQ(Load(dir_), 1);
  EXPECT_EQ(SegmentStat(0x30).shm_cpid, creator);
  EXPECT_NE(creator, ::getpid());
  int bucket = KscBucket(0xC7, 0xD0);  // 학
  ASSERT_NE(ProcessDictionaries().Dic_Roots[bucket], nullptr);
  EXPECT_EQ(DicNodeAt(ProcessDictionaries().Dic_Roots[bucket], 0).han, KscUnit(0xC7, 0xD0));
  EXPECT_EQ(DicNodeAt(ProcessDictionaries().JDic_Roots[KscBucket(0xC0, 0xBB)], 0).info, 3);  // 을
  int dabucket = KscBucket(0xB4, 0xD9);  // 다: the reversed 했다
  TAILDIC_NODE leaf = TailNodeAt(ProcessDictionaries().PTAILDic_Roots[dabucket], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ProcessDictionaries().PTAILDic_Cons) + leaf.InfoStart,
                        leaf.InfoLen),
            ToEucKr("pvg|었/ep+다/ef&7"));
  EXPECT_EQ(ProcessDictionaries().isDicExist, 1);
  EXPECT_EQ(ProcessDictionaries().UserDic_Header[AsciiBucket('A')].items, 3u);

  // Released twice without harm; the segments stay.
  EXPECT_EQ(ClearDic(ProcessDictionaries()), 1);
  EXPECT_EQ(ClearDic(ProcessDictionaries()), 1);
  EXPECT_EQ(ProcessDictionaries().sh_MAINDIC_ptr, nullptr);
  EXPECT_EQ(ProcessDictionaries().JDic_Roots[KscBucket(0xC0, 0xBB)], nullptr);
  EXPECT_TRUE(SegmentExists(0x30));
}

TEST_F(DicLoadTest, ResetsAfterLoadsEmptyEveryTableAndTheLoadFreesItsLock) {
  // Tables a fresh process never wrote are left alone by a reset; those a
  // load wrote must still come back empty, also after a second load.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Load(dir_), 1);
    ClearDic(ProcessDictionaries());
    InitDicHeader(ProcessDictionaries());
    InitTAILDicHeader(ProcessDictionaries());
    const DicHeaderArray* headers[] = {
        &ProcessDictionaries().Dic_Header, &ProcessDictionaries().JDic_Header, &ProcessDictionaries().EDic_Header, &ProcessDictionaries().BDic_Header,
        &ProcessDictionaries().NTAILDic_Header, &ProcessDictionaries().PTAILDic_Header, &ProcessDictionaries().BTAILDic_Header,
        &ProcessDictionaries().CNDic_Header, &ProcessDictionaries().UserDic_Header};
    const DicRootArray* roots[] = {
        &ProcessDictionaries().Dic_Roots, &ProcessDictionaries().JDic_Roots, &ProcessDictionaries().EDic_Roots, &ProcessDictionaries().BDic_Roots, &ProcessDictionaries().NTAILDic_Roots,
        &ProcessDictionaries().PTAILDic_Roots, &ProcessDictionaries().BTAILDic_Roots, &ProcessDictionaries().CNDic_Roots, &ProcessDictionaries().UserDic_Roots};
    for (std::size_t t = 0; t < std::size(headers); ++t) {
      SCOPED_TRACE(t);
      for (int b = 0; b < kDicBuckets; ++b) {
        ASSERT_EQ((*headers[t])[b].size, 0u);
        ASSERT_EQ((*headers[t])[b].items, 0u);
        ASSERT_EQ((*roots[t])[b], nullptr);
      }
    }
  }
  // The load let the lock go: another process gets it at once.
  Outcome other = InChild([&] {
    int fd = ::open((dir_ / kDicShmLockName).c_str(), O_RDWR);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
  });
  EXPECT_EQ(other.status, 0);
}

// A request process's load attaches what an earlier one filled without
// writing the shared dictionaries' bucket tables or reading the private
// dictionaries; preparing the store writes and reads them as a load that
// does not defer would have, and a file changed since the load is fatal as
// a corrupt header is.
TEST_F(DicLoadTest, DeferredTablesAreWrittenByThePreparation) {
  ASSERT_EQ(InChild([&] { return Load(dir_); }).status, 1);
  DictionaryStore& store = ProcessDictionaries();
  struct Table {
    DicHeaderArray* header;
    DicRootArray* roots;
    unsigned char** seg;
  };
  const Table tables[] = {
      {&store.Dic_Header, &store.Dic_Roots, &store.sh_MAINDIC_ptr},
      {&store.NTAILDic_Header, &store.NTAILDic_Roots, &store.sh_NTAILDIC_ptr},
      {&store.PTAILDic_Header, &store.PTAILDic_Roots, &store.sh_PTAILDIC_ptr},
      {&store.BTAILDic_Header, &store.BTAILDic_Roots, &store.sh_BTAILDIC_ptr},
      {&store.CNDic_Header, &store.CNDic_Roots, &store.sh_CNDIC_ptr}};
  // Each bucket's items and root offset in its segment, as read without
  // deferring.
  auto layout = [&] {
    std::vector<int64_t> v;
    for (const Table& t : tables)
      for (int b = 0; b < kDicBuckets; ++b)
        v.insert(v.end(), {(*t.header)[b].items, (*t.roots)[b] - *t.seg});
    return v;
  };
  // The private dictionaries as read: every bucket's record and nodes, and
  // whether the user dictionary is there.
  auto privates = [&] {
    std::string v(1, static_cast<char>(store.isDicExist));
    const std::pair<DicHeaderArray*, DicRootArray*> tables[] = {
        {&store.JDic_Header, &store.JDic_Roots},
        {&store.EDic_Header, &store.EDic_Roots},
        {&store.BDic_Header, &store.BDic_Roots},
        {&store.UserDic_Header, &store.UserDic_Roots}};
    for (const auto& [header, roots] : tables)
      for (int b = 0; b < kDicBuckets; ++b) {
        const DIC_HEADER& h = (*header)[b];
        v += std::to_string(h.size) + " " + std::to_string(h.start) + " " +
             std::to_string(h.items) + ";";
        if (h.size != 0 && (*roots)[b] != nullptr)
          v.append(reinterpret_cast<const char*>((*roots)[b]), h.size);
      }
    return v;
  };
  HANGUL word[8];
  int bucket = 0;
  const int n = MakeHanBuf(ToEucKr("학교").c_str(), word, 8, &bucket);
  DIC_RESULT res[kMaxDicResults];
  std::uint16_t count = 0;
  ASSERT_EQ(Load(dir_), 1);
  const std::vector<int64_t> eager = layout();
  const std::string eager_privates = privates();
  ASSERT_EQ(store.isDicExist, 1);
  const int found = SearchDic(store, word, n, bucket, res, &count);
  ClearDic(store);
  InitUserDicHeader(store);

  Outcome deferred = InChild([&] {
    store.defer_tables = true;
    if (Load(dir_) != 1) return 2;
    for (const Table& t : tables)
      if (*t.seg == nullptr || DicTableWritten(store, t.header) ||
          DicTableWritten(store, t.roots))
        return 3;
    if (DicTableWritten(store, &store.JDic_Roots) || store.isDicExist != 0)
      return 8;
    if (EndIfFatal(PrepareDicTables(store)) != 1) return 4;
    for (const Table& t : tables)
      if (!DicTableWritten(store, t.header) || !DicTableWritten(store, t.roots))
        return 5;
    std::uint16_t again = 0;
    if (SearchDic(store, word, n, bucket, res, &again) != found ||
        again != count)
      return 6;
    if (privates() != eager_privates) return 9;
    return layout() == eager ? 0 : 7;
  });
  EXPECT_EQ(deferred.status, 0) << deferred.out << deferred.err;

  Outcome changed = InChild([&] {
    store.defer_tables = true;
    if (Load(dir_) != 1) return 2;
    WriteFile(dir_ / "DICNTAIL.DIC", "cut");
    EndIfFatal(PrepareDicTables(store));
    return 0;
  });
  EXPECT_EQ(changed.status, 255);
  EXPECT_EQ(changed.out, "Check the Dictionary version.\n");
}

// A request process's deferring load over filled segments reads no private
// dictionary, yet ends as a load that reads them would, with the same lines:
// a file changed or replaced in place since the segments were filled is
// found out as before. Each row changes the files after an eager load
// filled the segments, then loads once reading and once deferring.
TEST_F(DicLoadTest, ADeferringLoadEndsAsAReadingOneWould) {
  const int eul = KscBucket(0xC0, 0xBB);   // 을: 1 particle node
  const int ga = KscBucket(0xB0, 0xA1);    // 가: 3 main nodes
  const fs::path bigger = dir_.string() + "-bigger";
  fs::create_directories(bigger);
  ASSERT_EQ(GenerateDictionaries(ReadFile(TARVINO_SOURCE_DIR
                                          "/tests/support/k_dic_words.txt") +
                                     "MAIN 가게 30\nMAIN 학년 30\n",
                                 bigger.string()),
            "");
  auto private_bucket = [&](uint32_t size) {
    std::string data = ReadFile(dir_ / "DICEOMI.DIC");
    data.replace(0, 12, LE32(size) + LE32(static_cast<uint32_t>(data.size())) +
                            LE32(size / 8));
    WriteFile(dir_ / "DICEOMI.DIC", data + std::string(size, '\0'));
  };
  struct Row {
    const char* name;
    std::function<void()> change;
  };
  const Row rows[] = {
      {"unchanged", [] {}},
      {"main replaced by a larger one",
       [&] { fs::copy_file(bigger / "DICMAIN.DIC", dir_ / "DICMAIN.DIC",
                           fs::copy_options::overwrite_existing); }},
      {"main header unsound", [&] { Patch("DICMAIN.DIC", ga * kDicHeaderBytes + 8, LE32(4)); }},
      {"tail header cut short", [&] { WriteFile(dir_ / "DICPTAIL.DIC", "cut"); }},
      {"particles missing", [&] { fs::remove(dir_ / "DICJOSA.DIC"); }},
      {"particle header cut short", [&] { WriteFile(dir_ / "DICJOSA.DIC", "cut"); }},
      {"particle header unsound",
       [&] { Patch("DICJOSA.DIC", eul * kDicHeaderBytes + 8, LE32(7)); }},
      {"particle link outside its bucket",
       [&] { Patch("DICJOSA.DIC", Header("DICJOSA.DIC", eul).start, LE32(0x80000001)); }},
      {"ending bucket of 1000 bytes", [&] { private_bucket(1000); }},
      {"ending bucket of 1008 bytes", [&] { private_bucket(1008); }},
      {"ending bucket of 1008 bytes, a later record unsound",
       [&] {
         private_bucket(1008);
         Patch("DICEOMI.DIC", 2000 * kDicHeaderBytes, LE32(8) + LE32(0) + LE32(7));
       }},
      {"user dictionary missing", [&] { fs::remove(dir_ / "USERDIC.DIC"); }},
      {"user dictionary a directory",
       [&] {
         fs::remove(dir_ / "USERDIC.DIC");
         fs::create_directory(dir_ / "USERDIC.DIC");
       }},
  };
  const fs::path pristine = dir_.string() + "-pristine";
  fs::copy(dir_, pristine);
  auto load = [&](bool defer) {
    return InChild([&] {
      DictionaryStore& store = ProcessDictionaries();
      store.defer_tables = defer;
      const int loaded = Load(dir_);
      // Nothing private was read or allocated.
      if (defer && (DicTableWritten(store, &store.JDic_Header) ||
                    DicTableWritten(store, &store.EDic_Roots) ||
                    DicTableWritten(store, &store.UserDic_Header)))
        return 50;
      return loaded;
    });
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(InChild([&] { return Load(dir_); }).status, 1);
    row.change();
    const Outcome reading = load(false);
    const Outcome deferring = load(true);
    EXPECT_EQ(deferring.status, reading.status);
    EXPECT_EQ(deferring.out, reading.out);
    EXPECT_EQ(deferring.err, reading.err);
    RemoveDicSegments();
    fs::remove_all(dir_);
    fs::copy(pristine, dir_);
  }
  fs::remove_all(pristine);
  fs::remove_all(bigger);
}

TEST_F(DicLoadTest, AttachWaitsForTheFillToFinish) {
  // Held exclusive, as a creator holds it while it fills.
  FlockHolder holder((dir_ / kDicShmLockName).string(), true);
  ASSERT_TRUE(holder.held());
  pid_t loader = ::fork();
  if (loader == 0) ::_exit(Load(dir_));
  ::usleep(200 * 1000);
  int wstatus = 0;
  EXPECT_EQ(::waitpid(loader, &wstatus, WNOHANG), 0);  // still waiting
  EXPECT_FALSE(SegmentExists(0x30));
  holder.Release();
  ASSERT_EQ(::waitpid(loader, &wstatus, 0), loader);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 1);
}

TEST_F(DicLoadTest, FilledSegmentsAreAttachedBesideAnotherHolderOfTheLock) {
  ASSERT_EQ(InChild([&] { return Load(dir_); }).status, 1);
  // Held shared for the whole test: two loads side by side still attach
  // everything, each within the holder's time.
  FlockHolder holder((dir_ / kDicShmLockName).string(), false);
  ASSERT_TRUE(holder.held());
  int both[2];
  ASSERT_EQ(::pipe(both), 0);
  std::fflush(nullptr);
  pid_t loaders[2];
  for (pid_t& pid : loaders) {
    pid = ::fork();
    if (pid == 0) {
      int loaded = Load(dir_);
      (void)!::write(both[1], "x", 1);
      ::_exit(loaded == 1 && DicShmLockBusyPath().empty() ? 0 : 1);
    }
  }
  char c = 0;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(::read(both[0], &c, 1), 1);
  for (pid_t pid : loaders) {
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  }
  ::close(both[0]);
  ::close(both[1]);
}

TEST_F(DicLoadTest, AHolderPastTheBoundFailsTheLoadAndIsNamed) {
  // Exclusive, as a checker stopped while it fills would hold it.
  FlockHolder holder((dir_ / kDicShmLockName).string(), true);
  ASSERT_TRUE(holder.held());
  Outcome load = InChild([&] {
    int loaded = Load(dir_);
    std::printf("busy=%s\n", DicShmLockBusyPath().c_str());
    return loaded;
  });
  EXPECT_EQ(load.status, 0);  // LoadDictionary gave 0, nothing printed
  EXPECT_EQ(load.out, "busy=" + (dir_ / kDicShmLockName).string() + "\n");
  EXPECT_FALSE(SegmentExists(0x30));
  holder.Release();
  // The next load finds the lock free and nothing left over.
  EXPECT_EQ(InChild([&] { return Load(dir_); }).status, 1);
}

TEST_F(DicLoadTest, SegmentTooSmallForItsFile) {
  // Left by an older, smaller dictionary.
  ASSERT_GE(::shmget(0x50, 1, IPC_CREAT | 0644), 0);
  Outcome tail = InChild([&] { return Load(dir_); });
  EXPECT_EQ(tail.status, 255);
  EXPECT_EQ(tail.out, "Error:[DICNTAIL.DIC]  Check the Dictionary version.\n");
  RemoveDicSegments();

  ASSERT_GE(::shmget(0x30, 1, IPC_CREAT | 0644), 0);
  Outcome main = InChild([&] { return Load(dir_); });
  EXPECT_EQ(main.status, 0);  // LoadDictionary gave 0
  EXPECT_EQ(main.out, "Error:[DICMAIN.DIC]  Check the Dictionary version.\n");
}

TEST_F(DicLoadTest, MissingFiles) {
  fs::remove(dir_ / "DICEOMI.DIC");
  Outcome eomi = InChild([&] { return Load(dir_); });
  EXPECT_EQ(eomi.status, 1);
  EXPECT_NE(eomi.err.find((dir_ / "DICEOMI.DIC").string()), std::string::npos)
      << eomi.err;
  fs::remove(dir_ / "DICMAIN.DIC");
  Outcome main = InChild([&] { return Load(dir_); });
  EXPECT_EQ(main.status, 1);
  EXPECT_NE(main.err.find((dir_ / "DICMAIN.DIC").string()), std::string::npos);
  EXPECT_EQ(std::count(main.err.begin(), main.err.end(), '\n'), 1);
}

// A fatal dictionary error comes back to the caller as the status the
// program ends with; the loader itself ends nothing, and the caller can
// still release what was loaded.
TEST_F(DicLoadTest, FatalErrorsComeBackAsTheStatusToEndWith) {
  auto load = [&] {
    InitDicHeader(ProcessDictionaries());
    const DicStatus s = LoadDictionary(ProcessDictionaries(), dir_.c_str());
    ClearDic(ProcessDictionaries());
    if (s.loaded) return 2;
    return s.end_status == 255 ? 40 : 30 + s.end_status;
  };
  ASSERT_GE(::shmget(0x50, 1, IPC_CREAT | 0644), 0);  // a tail segment too small
  Outcome tail = InChild(load);
  EXPECT_EQ(tail.status, 40);
  EXPECT_EQ(tail.out, "Error:[DICNTAIL.DIC]  Check the Dictionary version.\n");
  RemoveDicSegments();

  fs::remove(dir_ / "DICBOJO.DIC");
  Outcome missing = InChild(load);
  EXPECT_EQ(missing.status, 31);
  EXPECT_NE(missing.err.find((dir_ / "DICBOJO.DIC").string()), std::string::npos);
}

TEST_F(DicLoadTest, MissingTailTextFailsTheLoadButKeepsWhatIsAttached) {
  fs::remove(dir_ / "DICPTAIL.CON");
  fs::remove(dir_ / "USERDIC.DIC");
  EXPECT_EQ(Load(dir_), 0);
  EXPECT_NE(ProcessDictionaries().sh_NTAILDIC_ptr, nullptr);
  EXPECT_NE(ProcessDictionaries().sh_NTAILDIC_Cons_ptr, nullptr);
  ClearDic(ProcessDictionaries());
  EXPECT_EQ(ProcessDictionaries().sh_NTAILDIC_ptr, nullptr);
}

TEST_F(DicLoadTest, WithoutUserDictionaryTheLoadSucceeds) {
  fs::remove(dir_ / "USERDIC.DIC");
  EXPECT_EQ(Load(dir_), 1);
  EXPECT_EQ(ProcessDictionaries().isDicExist, 0);
}

TEST_F(DicLoadTest, DirectoryLongerThanTheLoaderTakes) {
  std::string dir(115, 'd');
  dir[0] = '/';
  EXPECT_EQ(Load(dir), 0);
  EXPECT_FALSE(SegmentExists(0x30));
}

TEST_F(DicLoadTest, PrivateBucketLimit) {
  // Bucket 0 of the particles gets size bytes of (valid, empty) nodes at the
  // end of the file.
  auto with_bucket = [&](uint32_t size) {
    std::string data = ReadFile(dir_ / "DICJOSA.DIC");
    std::string header = LE32(size) + LE32(static_cast<uint32_t>(data.size())) +
                         LE32(size / 8);
    data.replace(0, 12, header);
    data.append(size, '\0');
    WriteFile(dir_ / "DICJOSA.DIC", data);
  };
  std::string pristine = ReadFile(dir_ / "DICJOSA.DIC");
  with_bucket(1000);
  EXPECT_EQ(InChild([&] { return Load(dir_); }).status, 1);  // loaded: 1

  WriteFile(dir_ / "DICJOSA.DIC", pristine);
  RemoveDicSegments();
  with_bucket(1008);
  Outcome big = InChild([&] { return Load(dir_) + 100; });
  EXPECT_EQ(big.status, 1);
  EXPECT_EQ(big.out,
            "JDic_Header[0].size:1008\n"
            "the limit value of JDic_Header[].size is 1000"
            "Error:[DICJOSA]  Check the Dictionary version.\n");
}

TEST_F(DicLoadTest, CorruptFilesAreRefusedAndLeaveNoSegment) {
  const int ga = KscBucket(0xB0, 0xA1);     // 가: 3 main nodes
  const int deul = KscBucket(0xB5, 0xE9);   // 들: 1 noun-tail node
  const int eul = KscBucket(0xC0, 0xBB);    // 을: 1 particle node
  struct Case {
    const char* name;
    const char* file;
    int bucket;
    std::size_t field;   // byte offset within the header record, or
    bool in_node;        // within the bucket's first node
    uint32_t value;
    int status;          // exit status of the loading child
    int key;             // the segment that must not stay behind
    uint32_t items = 0;  // with value a size: the node count written with it
  };
  const Case cases[] = {
      {"size disagrees with items", "DICMAIN.DIC", ga, 8, false, 4, 100, 0x30},
      {"next outside the bucket", "DICMAIN.DIC", ga, 0, true, 3, 100, 0x30},
      {"content outside the text", "DICNTAIL.DIC", deul, 4, true, 1000, 255, 0x50},
      {"tail next outside the bucket", "DICNTAIL.DIC", deul, 0, true, 1, 255, 0x50},
      {"particle next outside the bucket", "DICJOSA.DIC", eul, 0, true, 0x80000001,
       1, -1},
      // sizes that agree with their node counts, far past the end of the file
      {"tail bucket of 4 GiB", "DICNTAIL.DIC", deul, 0, false, 0xFFFFFFF0, 255, 0x50,
       0xFFFFFFF0 / kTailNodeBytes},
      {"main bucket of 4 GiB", "DICMAIN.DIC", ga, 0, false, 0xFFFFFFF0, 100, 0x30,
       0xFFFFFFF0 / kDicNodeBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pristine = ReadFile(dir_ / c.file);
    DIC_HEADER h = Header(c.file, c.bucket);
    ASSERT_NE(h.size, 0u);
    std::size_t at = c.in_node ? h.start + c.field : c.bucket * kDicHeaderBytes + c.field;
    Patch(c.file, at, LE32(c.value));
    if (c.items != 0) Patch(c.file, c.bucket * kDicHeaderBytes + 8, LE32(c.items));
    Outcome o = InChild([&] { return Load(dir_) + 100; });
    EXPECT_EQ(o.status, c.status);
    EXPECT_NE(o.out.find("Check the Dictionary version."), std::string::npos) << o.out;
    if (c.key >= 0) {
      EXPECT_FALSE(SegmentExists(c.key));
    }
    // Mended, the same directory loads.
    WriteFile(dir_ / c.file, pristine);
    EXPECT_EQ(InChild([&] { return Load(dir_) + 100; }).status, 101);
    RemoveDicSegments();
  }
}

TEST_F(DicLoadTest, HalfFilledSegmentsOfADeadCreatorAreRebuilt) {
  // A creator killed while filling: the main segment half written, the noun
  // tail's text not at all. Neither was ever opened to readers.
  const uint32_t main_size = static_cast<uint32_t>(SumOfSizes(dir_ / "DICMAIN.DIC"));
  const auto text_size = static_cast<uint32_t>(fs::file_size(dir_ / "DICNTAIL.CON"));
  std::fflush(nullptr);
  pid_t creator = ::fork();
  if (creator == 0) {
    unsigned char* main = nullptr;
    unsigned char* text = nullptr;
    if (CreateOrAttachShMem(0x30, main_size, &main) != 1 ||
        CreateOrAttachShMem(0x80, text_size, &text) != 1)
      ::_exit(1);
    std::fill(main, main + main_size / 2, 0xFF);
    ::kill(::getpid(), SIGKILL);
  }
  int wstatus = 0;
  ASSERT_EQ(::waitpid(creator, &wstatus, 0), creator);
  ASSERT_TRUE(WIFSIGNALED(wstatus));
  for (int key : {0x30, 0x80}) {
    EXPECT_EQ(SegmentStat(key).shm_perm.mode & 0777, 0600u);
    EXPECT_EQ(SegmentStat(key).shm_cpid, creator);
  }

  Outcome load = InChild([&] { return Load(dir_); });
  ASSERT_EQ(load.status, 1) << load.out << load.err;
  for (const DicShmEntry& e : kDicShmTable) {
    SCOPED_TRACE(e.file);
    EXPECT_NE(SegmentStat(e.key).shm_cpid, creator);
    EXPECT_EQ(SegmentStat(e.key).shm_perm.mode & 0777, 0644u);
  }
  ASSERT_EQ(Load(dir_), 1);
  int bucket = KscBucket(0xC7, 0xD0);  // 학
  EXPECT_EQ(DicNodeAt(ProcessDictionaries().Dic_Roots[bucket], 0).han, KscUnit(0xC7, 0xD0));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ProcessDictionaries().NTAILDic_Cons), ProcessDictionaries().NTAILDic_ConsLen),
            ReadFile(dir_ / "DICNTAIL.CON"));
}

TEST_F(DicLoadTest, BucketsTakingMoreThanTheFileHoldsAreRefused) {
  // One bucket grown over the ones stored after it: every byte it claims is
  // in the file, but the file does not hold that bucket and the others too.
  const int ga = KscBucket(0xB0, 0xA1);
  const std::uintmax_t length = fs::file_size(dir_ / "DICMAIN.DIC");
  DIC_HEADER h = Header("DICMAIN.DIC", ga);
  const auto size =
      static_cast<uint32_t>((length - h.start) / kDicNodeBytes * kDicNodeBytes);
  ASSERT_GT(size, h.size);
  Patch("DICMAIN.DIC", ga * kDicHeaderBytes, LE32(size));
  Patch("DICMAIN.DIC", ga * kDicHeaderBytes + 8, LE32(size / kDicNodeBytes));
  Outcome o = InChild([&] { return Load(dir_) + 100; });
  EXPECT_EQ(o.status, 100);
  EXPECT_NE(o.out.find("Check the Dictionary version."), std::string::npos) << o.out;
  EXPECT_FALSE(SegmentExists(0x30));
}

TEST_F(DicLoadTest, TheLastBucketRunsPastTheFileAtMostByTheZeroFillBound) {
  int last = -1;
  const std::uintmax_t length = fs::file_size(dir_ / "DICNTAIL.DIC");
  for (int b = 0; b < kDicBuckets; ++b) {
    DIC_HEADER h = Header("DICNTAIL.DIC", b);
    if (h.size != 0 && h.start + h.size == length) last = b;
  }
  ASSERT_GE(last, 0);
  const uint32_t size = Header("DICNTAIL.DIC", last).size;
  const std::string pristine = ReadFile(dir_ / "DICNTAIL.DIC");
  const struct {
    uint64_t past_end;
    int status;
  } rows[] = {
      {kDicZeroFillMax / kTailNodeBytes * kTailNodeBytes, 101},
      {(kDicZeroFillMax / kTailNodeBytes + 1) * kTailNodeBytes, 255},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.past_end);
    const auto grown = static_cast<uint32_t>(size + row.past_end);
    Patch("DICNTAIL.DIC", last * kDicHeaderBytes, LE32(grown));
    Patch("DICNTAIL.DIC", last * kDicHeaderBytes + 8, LE32(grown / kTailNodeBytes));
    Outcome o = InChild([&] { return Load(dir_) + 100; });
    EXPECT_EQ(o.status, row.status) << o.out << o.err;
    WriteFile(dir_ / "DICNTAIL.DIC", pristine);
    RemoveDicSegments();
  }
}

TEST_F(DicLoadTest, BucketCutShortByTheEndOfTheFileLoadsZeroFilled) {
  // The bucket that ends each file loses the last half of its last node.
  for (const char* file : {"DICMAIN.DIC", "DICJOSA.DIC", "DICCN.DIC"}) {
    std::string data = ReadFile(dir_ / file);
    bool found = false;
    for (int b = 0; b < kDicBuckets; ++b) {
      DIC_HEADER h = Header(file, b);
      found = found || (h.size != 0 && h.start + h.size == data.size());
    }
    ASSERT_TRUE(found) << file;
    data.resize(data.size() - 4);
    WriteFile(dir_ / file, data);
  }
  Outcome load = InChild([&] { return Load(dir_); });
  EXPECT_EQ(load.status, 1) << load.out << load.err;
}

TEST_F(DicLoadTest, BucketsStartingAtOrPastTheEndOfTheFileLoadEmpty) {
  // Cut a little way into the node arrays, as "truncate -s 29300" would:
  // every bucket but the first few starts at or past the new end.
  int past = -1;
  for (int b = 0; b < kDicBuckets; ++b) {
    DIC_HEADER h = Header("DICMAIN.DIC", b);
    if (h.size != 0 && h.start >= 29300) past = b;
  }
  ASSERT_GE(past, 0);
  fs::resize_file(dir_ / "DICMAIN.DIC", 29300);
  // And one particle bucket moved far past its file's end.
  const int eul = KscBucket(0xC0, 0xBB);  // 을
  Patch("DICJOSA.DIC", eul * kDicHeaderBytes + 4, LE32(1u << 30));
  Outcome load = InChild([&] {
    if (Load(dir_) != 1) return 2;
    // Their nodes are zeros, so they hold no word; the segment keeps the
    // size the header gives.
    if (DicNodeAt(ProcessDictionaries().Dic_Roots[past], 0).han != 0) return 3;
    if (DicNodeAt(ProcessDictionaries().JDic_Roots[eul], 0).info != 0) return 4;
    return 0;
  });
  EXPECT_EQ(load.status, 0) << load.out << load.err;
  EXPECT_EQ(SegmentStat(0x30).shm_segsz, SumOfSizes(dir_ / "DICMAIN.DIC"));
}
