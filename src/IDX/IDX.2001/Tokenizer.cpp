#include "IDX/IDX.2001/Tokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "IDX/IDX.2001/IDX_Options.h"
#include "IDX/IDX.2001/IDX_UTF.h"

namespace {

constexpr int kHistory = 5;

// The value's code points; the vector only grows, `_U_len` says how many
// belong to the current value.
std::vector<UTF32> _UTF32_SecVal;
int _U_len = 0;
int _CurrPos = 0;
std::array<UTF32, kMaxUserDels> _UTF32_Dels;
int _D_len = 0;
std::array<TOKEN_BUF, kHistory> _T_Buf;
int _T_Buf_idx = -1;

void Remember(int type) {
  if (_T_Buf_idx == kHistory - 1) {
    std::copy(_T_Buf.begin() + 1, _T_Buf.end(), _T_Buf.begin());
  } else {
    ++_T_Buf_idx;
  }
  _T_Buf[_T_Buf_idx].t_type = type;
}

bool StartsRun(TOKEN_TYPE t) {
  switch (t) {
    case TT_CJK:
    case TT_CYRILLIC:
    case TT_DIGIT:
    case TT_HANGUL:
    case TT_KANA:
    case TT_LATIN:
    case TT_PRIVATE_USE:
      return true;
    default:
      return false;
  }
}

// Whether a code point of class `t` continues a run that began with class
// `first`: letters and digits join under option 1.
bool ContinuesRun(TOKEN_TYPE t, TOKEN_TYPE first, int opt) {
  if (t == first) return true;
  return opt == kTokenJoinLettersDigits &&
         ((first == TT_LATIN && t == TT_DIGIT) ||
          (first == TT_DIGIT && t == TT_LATIN));
}

int NextUserToken(UTF32* tok, int* len) {
  while (_CurrPos < _U_len && isUserDel(_UTF32_SecVal[_CurrPos])) ++_CurrPos;
  if (_CurrPos >= _U_len) return -1;
  int n = 0;
  for (; _CurrPos < _U_len && !isUserDel(_UTF32_SecVal[_CurrPos]); ++_CurrPos) {
    if (n < kMaxTokenLen) tok[n++] = _UTF32_SecVal[_CurrPos];
  }
  *len = n;
  Remember(TT_USER_TOKEN);
  return TT_USER_TOKEN;
}

}  // namespace

void InitTokenizer(const char* value) {
  if (value == nullptr) value = "";
  // Every code point takes at least one byte.
  const std::size_t need = std::min(std::strlen(value), kIdxMaxCodePoints);
  if (_UTF32_SecVal.size() < need) _UTF32_SecVal.resize(need);
  _U_len = 0;
  IDX_UTF8toUTF32(value, _UTF32_SecVal.data(), &_U_len, need);
  _D_len = 0;
  if (dels != nullptr) {
    IDX_UTF8toUTF32(dels, _UTF32_Dels.data(), &_D_len, _UTF32_Dels.size());
  }
  _CurrPos = 0;
  _T_Buf_idx = -1;
}

int GetNextToken(UTF32* tok, int* len, int opt) {
  *len = 0;
  if (_D_len > 0) return NextUserToken(tok, len);

  const UTF32* const val = _UTF32_SecVal.data();
  int skipped = 0;
  for (;;) {
    TOKEN_TYPE first = TT_UNKNOWN;
    bool special = false;
    for (; _CurrPos < _U_len; ++_CurrPos, ++skipped) {
      first = GetCodeType(val[_CurrPos]);
      if (StartsRun(first)) break;
      if (opt == kTokenSpecialChars && is_SpecialChar(val[_CurrPos])) {
        special = true;
        break;
      }
    }
    if (_CurrPos >= _U_len) return -1;
    // The token waits for the next call.
    if (skipped > 0) {
      Remember(TT_GAP);
      return TT_GAP;
    }
    if (special) {
      tok[0] = val[_CurrPos++];
      *len = 1;
      Remember(TT_SPECIAL);
      return TT_SPECIAL;
    }

    const int limit = first == TT_LATIN || first == TT_DIGIT ? kMaxLatinTokenLen
                                                             : kMaxTokenLen;
    const int start = _CurrPos;
    int n = 0;
    TOKEN_TYPE t = first;
    while (ContinuesRun(t, first, opt)) {
      if (n == limit) break;
      tok[n++] = val[_CurrPos++];
      if (_CurrPos == _U_len) break;
      t = GetCodeType(val[_CurrPos]);
    }
    if (n < limit || _CurrPos == _U_len || !ContinuesRun(t, first, opt)) {
      *len = n;
      Remember(first);
      return first;
    }
    // Too long to be a word anyone searches for: the run is dropped (up to
    // where its starting class ends) and counts as skipped, so the next
    // token is announced by a gap.
    while (_CurrPos < _U_len && GetCodeType(val[_CurrPos]) == first) {
      ++_CurrPos;
    }
    skipped += _CurrPos - start;
  }
}

int GetNextTokenChar(UTF32* c) {
  if (_CurrPos >= _U_len) return -1;
  *c = _UTF32_SecVal[_CurrPos++];
  return GetCodeType(*c);
}

int IDX_PrevToken(int offset) {
  if (offset > 0 || offset <= -kHistory) return -1;
  const int idx = _T_Buf_idx + offset;
  return idx < 0 ? -1 : _T_Buf[idx].t_type;
}

bool isUserDel(UTF32 c) {
  const auto end = _UTF32_Dels.begin() + _D_len;
  return std::find(_UTF32_Dels.begin(), end, c) != end;
}
