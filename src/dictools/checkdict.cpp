/*
 * Attaches or fills the shared dictionaries through the common load steps, handing them a GetShMem
 * that reports a refused segment. A loader's result passes first through Unlocked, which ends the
 * process on a busy lock or a failed attach, and then through Loaded, which turns it into 1 or 0
 * and releases the group after a bad fill. Two full runs take the main dictionary, the tails and
 * the compound nouns in that order, and differ in what they print and in when they stop.
 */
#include "dictools/checkdict.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <string>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "common/EndProcess.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

namespace {

// "The shared and file dictionaries differ in size", in EUC-KR.
constexpr char kSizeDiffers[] =
    "\xb0\xf8\xc0\xaf \xb8\xde\xb8\xf0\xb8\xae \xbb\xe7\xc0\xfc\xb0\xfa "
    "\xb9\xd9\xc0\xcc\xb3\xca\xb8\xae \xc6\xc4\xc0\xcf \xbb\xe7\xc0\xfc "
    "\xc5\xa9\xb1\xe2\xb0\xa1 \xc0\xcf\xc4\xa1\xc7\xcf\xc1\xf6 "
    "\xbe\xca\xc0\xbd";

DictionaryStore& Store() { return ProcessDictionaries(); }

// 1 when loaded; a fill that failed part way releases its group.
int Loaded(DicLoadResult result, DicRelease release) {
  // Other failures, such as kDicUnavailable, give 0 without a release, so segments already
  // attached stay usable.
  if (result == kDicLoaded) return 1;
  if (result == kDicReadFailed || result == kDicCorrupt) release(Store());
  return 0;
}

// Gives ClearDic the signature of a DicRelease, so a bad fill of the main dictionary drops the
// tails and compound nouns too.
void ReleaseAll(DictionaryStore&) { checkdict::ClearDic(); }

// Another process held the dictionaries' lock past its bound, or a segment
// that is there could not be attached (said by perror): the run ends.
DicLoadResult Unlocked(DicLoadResult result) {
  if (result == kDicLockBusy) DicLockBusyExit(DicShmLockBusyPath());
  if (result == kDicAttachFailed) EndProcess(1);
  return result;
}

void PrintLoaded(int key, const char* tag) {
  std::printf("shmid=%d Loading Completed...[%s]\n", GetShMemId(key), tag);
}

}  // namespace

int GetShMemId(int key) { return ::shmget(key, 0, 0); }

// The line is built whole and handed to stdout in one call before the process ends.
void DicLockBusyExit(const std::string& path) {
  const std::string line = DicShmLockBusyText(path) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  EndProcess(1);
}

namespace checkdict {

int GetShMem(int key, unsigned size, unsigned char** ptr) {
  int got = CreateOrAttachShMem(key, size, ptr);
  if (got == -1) {
    // The prefix has no newline, so the message that follows ends the same line. A key without a
    // file name gets the message alone.
    if (const char* name = DicShmFileName(key))
      std::printf("Error:shmid=%d [%s]  ", GetShMemId(key), name);
    std::puts(kSizeDiffers);
  }
  return got;
}

// The tail headers are not reset here; LoadDictionary does that with a call of its own.
void InitDicHeader() {
  DictionaryStore& s = Store();
  s.Dic_Header.fill(DIC_HEADER{});
  s.Dic_Roots.fill(nullptr);
  InitCNDicHeader(s);
}

int LoadMainDic(const char* dir) {
  // A missing main dictionary ends the run silently.
  DicFile file = OpenDicFile(std::string(dir) + "/DICMAIN.DIC");
  if (!file) EndProcess(1);
  return Loaded(Unlocked(LoadMainDicWith(Store(), file.get(), dir, GetShMem)),
                ReleaseAll);
}

int LoadTailDic(const char* dir) {
  bool all = true;
  DicLoadResult result = Unlocked(LoadUnderDicShmLock(
      Store(), dir, SegmentKeys(TailDics()), ClearTAILDic, [&] {
        // Set again inside the step, so that a miss noted in one run of it would not carry over
        // into another.
        all = true;
        for (const SharedDic& tail : TailDics()) {
          DicLoadResult one = LoadSharedDicWith(Store(), dir, tail, GetShMem);
          // A segment that cannot be had does not keep the other tails out.
          if (one == kDicUnavailable)
            all = false;
          else if (one != kDicLoaded)
            return one;
        }
        return kDicLoaded;
      }));
  // When a tail was merely unavailable the result is still kDicLoaded: nothing is released, the
  // other tails stay attached, and the answer is 0 through the flag.
  if (Loaded(result, ClearTAILDic) == 0) return 0;
  return all ? 1 : 0;
}

int LoadCNDic(const char* dir) {
  // The single entry is wrapped in a span of one, so it goes through the same locked path as the
  // three tails.
  const SharedDic& cn = CompoundNounDic();
  return Loaded(
      Unlocked(LoadUnderDicShmLock(
          Store(), dir, SegmentKeys(std::span(&cn, 1)), ClearCNDic,
          [&] { return LoadSharedDicWith(Store(), dir, cn, GetShMem); })),
      ClearCNDic);
}

int ClearDic() {
  DictionaryStore& s = Store();
  // The roots are emptied along with the detach, since pointers into a detached segment must not
  // be followed.
  ClearShMem(&s.sh_MAINDIC_ptr);
  s.Dic_Roots.fill(nullptr);
  ClearCNDic(s);
  ClearTAILDic(s);
  return 1;
}

int LoadDictionary(const char* dir) {
  // A main dictionary that did not load does not stop the run; it only silences the completion
  // lines. A failed tail load does stop it, before the compound nouns.
  bool main_had = LoadMainDic(dir) == 1;
  InitTAILDicHeader(Store());
  if (LoadTailDic(dir) == 0) return 0;
  if (main_had)
    std::puts("Shared Memory:DIC*TAIL.DIC,DIC*TAIL.CON Loading Complete...");
  if (LoadCNDic(dir) != 1) return 0;
  if (main_had) std::puts("Shared Memory:DICCN.DIC,DICCN.CON Loading Complete...");
  return 1;
}

}  // namespace checkdict

// Failures of the main dictionary or the tails are remembered and the run goes on. If only the
// main one fails, the tails and compound nouns still load and print their lines, and the result is
// 0.
int Load_SMDic(const char* dir) {
  bool ok = true;
  checkdict::InitDicHeader();
  if (checkdict::LoadMainDic(dir) == 1) {
    PrintLoaded(SHMKEY_MAINDIC, "DICMAIN");
  } else {
    std::puts("Shared Memory:MAINDIC.DIC Loading Failed...");
    ok = false;
  }
  if (checkdict::LoadTailDic(dir) == 1) {
    PrintLoaded(SHMKEY_NTAILDIC, "DICNTAIL");
    PrintLoaded(SHMKEY_PTAILDIC, "DICPTAIL");
    PrintLoaded(SHMKEY_BTAILDIC, "DICBTAIL");
    PrintLoaded(SHMKEY_NTAILCON, "NTAILDICCON");
    PrintLoaded(SHMKEY_PTAILCON, "PTAILDICCON");
    PrintLoaded(SHMKEY_BTAILCON, "BTAILDICCON");
  } else {
    std::puts("Shared Memory:DICTAIL Loading Fail...");
    ok = false;
  }
  if (checkdict::LoadCNDic(dir) != 1) {
    std::puts("Shared Memory:DICCN.* Loading Failed...");
    return 0;
  }
  PrintLoaded(SHMKEY_CNDIC, "DICCN");
  PrintLoaded(SHMKEY_CNCON, "CNDICCON");
  return ok ? 1 : 0;
}
