// One attempt on the reading under construction: a grammatical check (or a
// step made of several) adds morphemes after those the reading holds, and
// what it added stays only when the attempt is kept; otherwise the attempt
// takes it back when it ends. The checks answer 1 (the caller counts the
// reading), 2 (the check recorded its readings itself) or 0 (nothing); an
// attempt settled with their answer keeps on 1 and 2 and counts on 1.
#ifndef TARVINO_IDX_READINGATTEMPT_H_
#define TARVINO_IDX_READINGATTEMPT_H_

#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

class ReadingAttempt {
 public:
  explicit ReadingAttempt(AnalysisWorkspace& ws) : ws_(ws), saved_(ws.Morpheme_Index) {}
  ~ReadingAttempt() {
    if (!kept_) RestoreReading(ws_, saved_);
  }
  ReadingAttempt(const ReadingAttempt&) = delete;
  ReadingAttempt& operator=(const ReadingAttempt&) = delete;

  // Keeps what was added unless answer is 0; returns answer.
  DWORD Keep(DWORD answer) {
    kept_ = answer != 0;
    return answer;
  }
  // As Keep, and counts the reading (count()) when answer is 1.
  template <class Count>
  DWORD Settle(DWORD answer, Count count) {
    Keep(answer);
    if (answer == 1) count();
    return answer;
  }
  DWORD Settle(DWORD answer) {
    return Settle(answer, [this] { CountReading(ws_); });
  }

 private:
  AnalysisWorkspace& ws_;
  UWORD saved_;
  bool kept_ = false;
};

#endif  // TARVINO_IDX_READINGATTEMPT_H_
