// tarvino_dicdump [-k KEY] FILE.DIC [FILE.CON]: prints the non-empty buckets
// of a dictionary file and their nodes, read from the file or, with -k, from
// the shared segment under KEY (attached read-only). With a .CON file the
// content of every tail or compound-noun entry is printed too. Exit 0 or 1.
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IDX/MorpAnal/dict/src/DicRecords.h"

namespace {

// Returns an empty vector when the file cannot be opened: main then rejects a .DIC as too short,
// while a .CON just yields no content.
std::vector<unsigned char> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  // Negative means no segment, so the nodes come from the file. Base 0 below lets KEY be decimal
  // or 0x-prefixed hex.
  long key = -1;
  if (argc > 2 && std::string(argv[1]) == "-k") {
    key = std::strtol(argv[2], nullptr, 0);
    arg = 3;
  }
  if (arg >= argc) {
    std::fputs("usage: tarvino_dicdump [-k KEY] FILE.DIC [FILE.CON]\n", stderr);
    return 1;
  }
  std::string name = argv[arg];
  std::vector<unsigned char> file = ReadAll(argv[arg]);
  std::vector<unsigned char> cons;
  if (arg + 1 < argc) cons = ReadAll(argv[arg + 1]);
  if (file.size() < kDicHeaderArrayBytes) {
    std::fprintf(stderr, "%s: shorter than its header\n", name.c_str());
    return 1;
  }
  // The node layout follows from the name alone, directories included, so a renamed copy can be
  // decoded with the other layout.
  bool tail = name.find("TAIL") != std::string::npos ||
              name.find("DICCN") != std::string::npos;
  const std::size_t node_bytes = tail ? kTailNodeBytes : kDicNodeBytes;

  const unsigned char* segment = nullptr;
  if (key >= 0) {
    // Size 0 without flags finds an existing segment and never creates one. A failed lookup takes
    // shmat's own error value, so one test covers both calls.
    int id = shmget(static_cast<key_t>(key), 0, 0);
    void* at = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, SHM_RDONLY);
    if (at == reinterpret_cast<void*>(-1)) {
      std::perror("segment");
      return 1;
    }
    segment = static_cast<const unsigned char*>(at);
  }
  // In the segment the buckets' nodes are read back to back in header order, and h.start is not
  // used. With sizes 32, 0 and 48, the third bucket begins at 32.
  std::size_t in_segment = 0;
  for (int b = 0; b < kDicBuckets; ++b) {
    DIC_HEADER h = DecodeDicHeader(file.data() + b * kDicHeaderBytes);
    if (h.size == 0) continue;
    std::printf("bucket %d size %u start %u items %u\n", b, h.size, h.start,
                h.items);
    const unsigned char* root = segment ? segment + in_segment
                                        : file.data() + h.start;
    in_segment += h.size;
    // Widened to size_t before adding and multiplying, so large header values do not wrap at 32
    // bits where size_t is wider.
    if (!segment && (static_cast<std::size_t>(h.start) + h.size > file.size() ||
                     static_cast<std::size_t>(h.items) * node_bytes != h.size)) {
      std::puts("  (bucket outside the file or inconsistent)");
      continue;
    }
    for (uint32_t i = 0; i < h.items; ++i) {
      if (tail) {
        TAILDIC_NODE n = TailNodeAt(root, i);
        std::printf("  %u: han=%04X next=%u brk=%d start=%u len=%u", i, n.han,
                    n.next, n.brk, n.InfoStart, n.InfoLen);
        // Start 10 with length 4 needs at least 14 bytes of content. Without a .CON file cons is
        // empty, so nothing is printed here.
        if (n.InfoLen != 0 &&
            static_cast<std::size_t>(n.InfoStart) + n.InfoLen <= cons.size())
          std::printf(" \"%.*s\"", n.InfoLen,
                      reinterpret_cast<const char*>(cons.data() + n.InfoStart));
        std::putchar('\n');
      } else {
        DIC_NODE n = DicNodeAt(root, i);
        std::printf("  %u: han=%04X next=%u info=%u jong=%d brk=%d\n", i, n.han,
                    n.next, n.info, n.jong, n.brk);
      }
    }
  }
  // Detaches this process only; the segment stays for its other users.
  if (segment) shmdt(segment);
  return 0;
}
