// Console lines written in batches instead of one write each: std::cout
// goes into stdio's buffer of standard output (so it keeps its order with
// printf), std::endl no longer flushes, and the buffer reaches the file when
// someone flushes standard output, when it fills, or when the process ends
// through EndProcess. The parent of dtarvinod writes the lines
// of its accept loop through ParentLines instead; a request process flushes
// before it waits for its request and when it ends. Set once in the parent:
// request processes inherit it.
#ifndef TARVINO_DSERVER_CONSOLEBATCH_H_
#define TARVINO_DSERVER_CONSOLEBATCH_H_

#include <cstddef>
#include <string_view>

// Gives standard output its batch-sized buffer. Call before anything is
// written to it: a stream given a buffer after it has written keeps, until
// its next whole flush, writing out each piece of text when the next one
// comes, so a request process's first batch went out as two writes, and
// the parent's line could fall between them.
void BufferConsole();

// std::endl stops flushing from here; standard output is flushed first.
void BatchConsoleLines();

// The accept loop's own lines, held in memory its children do not share and
// written with one write after whatever stdio holds: the same bytes in the
// same order as through std::cout, but between forks the loop then writes
// neither stdio's buffer and state nor any other page a child shares (each
// such page costs a copy at the parent's next write). Lines are written by
// Flush, which must come before anything else is written to std::cout.
// Parent only; not for signal handlers.
class ParentLines {
 public:
  ParentLines& operator<<(std::string_view text);
  ParentLines& operator<<(long number);
  // Writes stdio's pending text, then the lines held (a full hold is
  // flushed by itself).
  void Flush();

 private:
  struct Held;
  Held& held();
};

// The parent's one ParentLines.
ParentLines& parent_lines();

#endif  // TARVINO_DSERVER_CONSOLEBATCH_H_
