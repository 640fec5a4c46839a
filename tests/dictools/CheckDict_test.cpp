// tarvino_check_dict as a real process over generated dictionaries, each case
// in its own IPC namespace.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "dictools/checkdict.h"
#include "dictools/DictoolsFixture.h"
#include "support/FlockHolder.h"

namespace fs = std::filesystem;

namespace {

std::string Failed(int key, const char* file) {
  return "shmid=" + std::to_string(SegmentId(key)) + " [" + file + "]" +
         ToEucKr(" 매칭 실패");
}

const std::string kMainAgrees =
    "[DIC.MAIN] Shared Memory agrees with the Binary file.....\n";
const std::string kTailAgrees =
    "[TAILDIC] Shared Memory agrees with the Binary file.....\n";
const std::string kCnAgrees =
    "[DICCN] Shared Memory agrees with the Binary file.....\n";

// shmid of each key as "ipcs -m" lists it.
std::map<int, int> IpcsIds() {
  std::map<int, int> ids;
  std::istringstream in(RunProgram("/usr/bin/ipcs", {"-m"}).out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, id;
    if (words >> key >> id && key.rfind("0x", 0) == 0)
      ids[static_cast<int>(std::stol(key, nullptr, 16))] = std::stoi(id);
  }
  return ids;
}

// A segment's bytes, read apart from the tools' code.
Bytes SegmentBytes(int key) {
  int id = ::shmget(key, 0, 0);
  void* at = id < 0 ? reinterpret_cast<void*>(-1)
                    : ::shmat(id, nullptr, SHM_RDONLY);
  if (at == reinterpret_cast<void*>(-1)) return {};
  const auto* p = static_cast<const uint8_t*>(at);
  Bytes bytes(p, p + SegmentStat(key).shm_segsz);
  ::shmdt(at);
  return bytes;
}

// The buckets of a .DIC file one after another, as its segment must hold
// them; bytes past the end of the file read as zero.
Bytes FileBuckets(const fs::path& path) {
  Bytes data = ReadBytes(path);
  Bytes out;
  for (int b = 0; b < kDicBuckets; ++b) {
    DIC_HEADER h = DecodeDicHeader(data.data() + b * kDicHeaderBytes);
    for (uint32_t i = 0; i < h.size; ++i) {
      std::size_t at = std::size_t{h.start} + i;
      out.push_back(at < data.size() ? data[at] : 0);
    }
  }
  return out;
}

}  // namespace

class CheckDictTest : public DictoolsTest {
 protected:
  // Every segment holds its file and is open to readers.
  void ExpectSegmentsHoldTheFiles() {
    for (const DicShmEntry& e : kDicShmTable) {
      SCOPED_TRACE(e.file);
      bool text = std::string(e.file).ends_with(".CON");
      EXPECT_EQ(SegmentBytes(e.key),
                text ? ReadBytes(file(e.file)) : FileBuckets(file(e.file)));
      EXPECT_EQ(SegmentStat(e.key).shm_perm.mode & 0777, 0644u);
    }
  }
};

TEST_F(CheckDictTest, FirstRunFillsTheSegmentsTheSecondAttaches) {
  ProgramResult first = CheckDict({root_.str()});
  EXPECT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(first.out, DicDirLine() + LoadedLines() + kMainAgrees +
                           kTailAgrees + kCnAgrees);
  std::map<int, int> listed = IpcsIds();
  for (const DicShmEntry& e : kDicShmTable) {
    SCOPED_TRACE(e.file);
    EXPECT_EQ(listed[e.key], SegmentId(e.key));
  }
  ExpectSegmentsHoldTheFiles();

  pid_t creator = SegmentStat(0x30).shm_cpid;
  ProgramResult second = CheckDict({root_.str()});
  EXPECT_EQ(second.exit_status, 0);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(SegmentStat(0x30).shm_cpid, creator);
}

TEST_F(CheckDictTest, FilesChangedBehindLoadedSegmentsAreReported) {
  ASSERT_EQ(CheckDict({root_.str()}).exit_status, 0);
  struct Patch {
    const char* file;
    bool in_node;        // offset within the first node of the first bucket
    std::size_t offset;  // else within the file
    uint8_t mask;        // xor-ed into the byte
  };
  struct Case {
    const char* name;
    std::vector<Patch> patches;
    std::string verdicts;
  };
  const Case cases[] = {
      // info is bits 20 to 29 of the node's first word.
      {"main node info",
       {{"DICMAIN.DIC", true, 3, 0x10}},
       "Dic_Roots[i][j].node_info.info:false\n" +
           Failed(0x30, "DICMAIN.DIC") + "\n" + kTailAgrees + kCnAgrees},
      // The changed text would be reported too if contents were compared
      // after a node differed.
      {"predicate tail han",
       {{"DICPTAIL.DIC", true, 10, 0x01}, {"DICNTAIL.CON", false, 0, 0x01}},
       kMainAgrees + "Error:MissMatch..(TAILDic_Roots[i][j].han)\n" +
           Failed(0x60, "DICPTAIL.DIC") + kCnAgrees},
      {"noun tail text at the same length",
       {{"DICNTAIL.CON", false, 0, 0x01}},
       kMainAgrees + "Error:MissMatch..(strings of NTAILDic_Cons)\n" +
           Failed(0x80, "DICNTAIL.CON") + "\n" + kCnAgrees},
      {"compound-noun node",
       {{"DICCN.DIC", true, 8, 0x01}},
       kMainAgrees + kTailAgrees + "Error:MissMatch..(CNDic_Roots[" +
           std::to_string(FirstBucket("DICCN.DIC")) + "][0])\n" +
           Failed(0x10, "DIC.CN")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, Bytes> pristine;
    for (const Patch& p : c.patches) {
      pristine.emplace(p.file, ReadBytes(file(p.file)));
      std::size_t at = p.offset;
      if (p.in_node) at += Header(p.file, FirstBucket(p.file)).start;
      PatchByte(p.file, at, ReadBytes(file(p.file))[at] ^ p.mask);
    }
    ProgramResult run = CheckDict({root_.str()});
    EXPECT_EQ(run.exit_status, 1);  // a disagreeing verdict fails the run
    EXPECT_EQ(run.out, DicDirLine() + LoadedLines() + c.verdicts);
    for (const auto& [name, bytes] : pristine) WriteBytes(file(name), bytes);
  }
}

TEST_F(CheckDictTest, FailedLoads) {
  // Left by an older, smaller main dictionary, and published.
  ASSERT_GE(::shmget(0x30, 8, IPC_CREAT | 0644), 0);
  ProgramResult small = CheckDict({root_.str()});
  EXPECT_EQ(small.exit_status, 1);
  std::string tails_and_cn = LoadedLines();
  tails_and_cn.erase(0, tails_and_cn.find('\n') + 1);
  EXPECT_EQ(small.out,
            DicDirLine() + "Error:shmid=" + std::to_string(SegmentId(0x30)) +
                " [DICMAIN.DIC]  " +
                ToEucKr("공유 메모리 사전과 바이너리 파일 사전 크기가 일치하지 않음") +
                "\nShared Memory:MAINDIC.DIC Loading Failed...\n" + tails_and_cn);

  fs::remove(file("DICCN.CON"));
  ProgramResult no_cn = CheckDict({root_.str()});
  EXPECT_EQ(no_cn.exit_status, 1);
  EXPECT_TRUE(no_cn.out.ends_with("Shared Memory:DICCN.* Loading Failed...\n" +
                                  ToEucKr("바이너리사전파일로딩 오류")))
      << no_cn.out;

  fs::remove(file("DICMAIN.DIC"));
  ProgramResult no_main = CheckDict({root_.str()});
  EXPECT_EQ(no_main.exit_status, 1);
  EXPECT_EQ(no_main.out, DicDirLine() + file("DICMAIN.DIC").string() +
                             ": No such file or directory\n");
}

TEST_F(CheckDictTest, ATruncatedDictionaryFailsTheRun) {
  // Cut inside the bucket headers: neither copy can be read.
  Bytes data = ReadBytes(file("DICPTAIL.DIC"));
  data.resize(100);
  WriteBytes(file("DICPTAIL.DIC"), data);
  ProgramResult run = CheckDict({root_.str()});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.out.find("Shared Memory:DICTAIL Loading Fail...\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("agrees"), std::string::npos);
}

TEST_F(CheckDictTest, TheLockOfAnotherProcess) {
  const std::string lock = dir() + "/" + kDicShmLockName;
  {
    // Held exclusive, as by a checker stopped while it fills: the run says
    // so, after the bound, and fills nothing.
    FlockHolder holder(lock, true);
    ASSERT_TRUE(holder.held());
    ProgramResult run = CheckDict({root_.str()});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, DicDirLine() + DicShmLockBusyText(lock) + "\n");
    EXPECT_LT(SegmentId(0x30), 0);
  }
  ASSERT_EQ(CheckDict({root_.str()}).exit_status, 0);
  // Held shared, as by request processes attaching: the filled segments are
  // checked beside it.
  FlockHolder holder(lock, false);
  ASSERT_TRUE(holder.held());
  ProgramResult run = CheckDict({root_.str()});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, DicDirLine() + LoadedLines() + kMainAgrees + kTailAgrees +
                         kCnAgrees);
}

TEST_F(CheckDictTest, APipeOrADeviceInADictionarysPlaceIsRefusedAtOnce) {
  // A required file ends the run; a tail text fails its load.
  const struct {
    const char* name;
    bool fifo;
  } rows[] = {{"DICMAIN.DIC", true}, {"DICPTAIL.CON", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = file(row.name).string();
    const Bytes pristine = ReadBytes(path);
    fs::remove(path);
    if (row.fifo)
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    else
      fs::create_symlink("/dev/zero", path);
    ProgramResult run = CheckDict({root_.str()});
    EXPECT_EQ(run.exit_status, 1) << run.out;
    EXPECT_NE(run.err.find(path + " is not a regular file; it was not read\n"),
              std::string::npos)
        << run.err;
    fs::remove(path);
    WriteBytes(path, pristine);
    DropDict();
  }
}

TEST_F(CheckDictTest, CommandLine) {
  const std::string usage = "Usage: tarvino_check_dict [TARVINO_ROOT]\n";
  const std::vector<std::string> refused[] = {
      {}, {root_.str(), root_.str()}, {"/" + std::string(89, 'r')}};
  for (const auto& args : refused) {
    ProgramResult run = CheckDict(args);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, usage);
  }
  // 89 bytes still make a directory the tool takes (it has no dictionary).
  std::string longest = "/" + std::string(88, 'r');
  ProgramResult run = CheckDict({longest});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "dic_dir=" + longest + "/lib/k_dic\n" + longest +
                         "/lib/k_dic/DICMAIN.DIC: No such file or directory\n");
}

TEST_F(CheckDictTest, SegmentOfAnotherUserThatCannotBeAttached) {
  fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  // Published by root but readable by root alone.
  uintmax_t size = fs::file_size(file("DICMAIN.DIC"));
  int id = ::shmget(0x30, size, IPC_CREAT | 0644);
  ASSERT_GE(id, 0);
  shmid_ds ds{};
  ASSERT_EQ(::shmctl(id, IPC_STAT, &ds), 0);
  ds.shm_perm.mode = 0600;
  ASSERT_EQ(::shmctl(id, IPC_SET, &ds), 0);
  ProgramResult run = RunProgram(
      "/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                           BinPath("tarvino_check_dict"), root_.str()});
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  EXPECT_EQ(run.out, DicDirLine());
  EXPECT_TRUE(run.err.starts_with("shmat: ")) << run.err;
  EXPECT_EQ(SegmentId(0x30), id);  // not someone else's to rebuild
}

TEST_F(CheckDictTest, HalfFilledSegmentOfADeadCreatorIsRebuilt) {
  // A creator that dies half-way through filling the main segment.
  uint32_t total = 0;
  for (int b = 0; b < kDicBuckets; ++b) total += Header("DICMAIN.DIC", b).size;
  std::fflush(nullptr);
  pid_t creator = ::fork();
  if (creator == 0) {
    unsigned char* seg = nullptr;
    if (CreateOrAttachShMem(0x30, total, &seg) != 1) ::_exit(1);
    std::fill(seg, seg + total / 2, 0xFF);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(creator, &status, 0), creator);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(SegmentStat(0x30).shm_perm.mode & 0777, 0600u);
  ASSERT_EQ(SegmentStat(0x30).shm_cpid, creator);

  ProgramResult run = CheckDict({root_.str()});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, DicDirLine() + LoadedLines() + kMainAgrees + kTailAgrees +
                         kCnAgrees);
  EXPECT_NE(SegmentStat(0x30).shm_cpid, creator);
  ExpectSegmentsHoldTheFiles();
}

TEST_F(CheckDictTest, MainBucketCutShortByTheEndOfTheFileLoadsZeroFilled) {
  // The bucket that ends the file loses the last half of its last node.
  Bytes data = ReadBytes(file("DICMAIN.DIC"));
  int last = -1;
  for (int b = 0; b < kDicBuckets; ++b) {
    DIC_HEADER h = Header("DICMAIN.DIC", b);
    if (h.size != 0 && h.start + h.size == data.size()) last = b;
  }
  ASSERT_GE(last, 0);
  data.resize(data.size() - 4);
  WriteBytes(file("DICMAIN.DIC"), data);

  ProgramResult run = CheckDict({root_.str()});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, DicDirLine() + LoadedLines() + kMainAgrees + kTailAgrees +
                         kCnAgrees);
  ExpectSegmentsHoldTheFiles();

  // The shared load on its own, as a separate process would run it.
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    checkdict::InitDicHeader();
    int loaded = checkdict::LoadDictionary(dir().c_str());
    checkdict::ClearDic();
    std::fflush(nullptr);
    ::_exit(loaded == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(CheckDictTest, MainDictionaryCutInsideItsNodesLoadsWithEmptyBuckets) {
  // As "truncate -s 29300": all but the first buckets start past the end.
  fs::resize_file(file("DICMAIN.DIC"), 29300);
  ProgramResult run = CheckDict({root_.str()});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, DicDirLine() + LoadedLines() + kMainAgrees + kTailAgrees +
                         kCnAgrees);
  ExpectSegmentsHoldTheFiles();
}
