/*
 * Routes a request code to the function that serves it. The options go into the globals first,
 * because the methods read them from there; stop-word requests then branch off, and the rest are
 * looked up in a table. The chosen method fills the caller's array, and the pair step may append
 * to that same array under the same cap. An unknown code, or null data for a table request, gives
 * 0.
 */
#include <string>

#include "IDX/IDX.2001/IDX.h"
#include "IDX/IDX.2001/IDX_AddIndexBigram.h"
#include "IDX/IDX.2001/IDX_HanjaToHangul.h"
#include "IDX/IDX.2001/IDX_IndexMethods.h"
#include "IDX/IDX.2001/IDX_Options.h"
#include "IDX/IDX.2001/IDX_StopWordRequest.h"

namespace {

// One request code: the operation that serves it, whether the pair step
// follows and whether it analyses words (and so needs the dictionaries'
// tables).
using TermMethod = int (*)(char* data, POSTINFO* PostInfo,
                           std::size_t postCap);

// The last field defaults to false, so only the rows of analysing methods name a fourth value.
struct RequestRow {
  unsigned char code;
  TermMethod method;
  bool pairs;
  bool analyses = false;
};

int Nothing(char*, POSTINFO*, std::size_t) { return 0; }

// The table needs a char* parameter, and a function taking const char* does not convert to
// TermMethod.
int HanjaToHangul(char* data, POSTINFO* PostInfo, std::size_t postCap) {
  return IDX_HanjaToHangul(data, PostInfo, postCap);
}

constexpr RequestRow kRequests[] = {
    {IDX_REQ_NOTHING, Nothing, false},
    {IDX_REQ_AS_IS, IDX_IndexAsIs, false},
    {IDX_REQ_NUMERIC, IDX_IndexAsNumeric, false},
    {IDX_REQ_BY_TOKEN, IDX_IndexByToken, true},
    {IDX_REQ_BY_CHAR, IDX_IndexByChar, true},
    {IDX_REQ_BY_MA, IDX_IndexByMA, true, true},
    {IDX_REQ_AS_IS_MA, IDX_IndexAsIsMA, false, true},
    {IDX_REQ_BY_MIX_CHAR, IDX_IndexByMixChar, true},
    {IDX_REQ_BY_MIX_MA, IDX_IndexByMixMA, true, true},
    {IDX_REQ_DNA, IDX_IndexDNA, false},
    {IDX_REQ_TR_DNA, IDX_IndexTRDNA, false},
    {IDX_REQ_PROTEIN, IDX_IndexProtein, false},
    {IDX_REQ_HANJA_TO_HANGUL, HanjaToHangul, false},
};

const RequestRow* FindRequest(unsigned char req) {
  for (const RequestRow& row : kRequests) {
    if (row.code == req) return &row;
  }
  return nullptr;
}

}  // namespace

int IDX_MainProcCapped(unsigned char req, char* data, POSTINFO* PostInfo,
                       std::size_t postCap, int startWordNum,
                       STRUCT_OPTION_IDX opt) {
  IDX_SetOptions(req, opt, startWordNum);
  // Comes before the null test below, as deactivating needs no data. The range test relies on
  // every code between the two being a stop-word request.
  if (req >= IDX_REQ_REGISTER_STOPWORDS &&
      req <= IDX_REQ_DEACTIVATE_STOPWORDS) {
    return IDX_StopWordRequest(req, data);
  }
  const RequestRow* row = FindRequest(req);
  if (row == nullptr || data == nullptr) return 0;
  // Checked before the method runs, so a failure here returns with no terms written to PostInfo.
  if (row->analyses && IDX_PrepareDictionaries() != 0) return kIdxNotInitialized;
  const int count = row->method(data, PostInfo, postCap);
  if (row->pairs && IdxBigram != 0) {
    return IDX_AddIndexBigram(PostInfo, count, postCap);
  }
  return count;
}

// A caller whose array is smaller than kMaxPostings can give its size through IDX_MainProcCapped.
int IDX_MainProc(unsigned char req, char* data, POSTINFO* PostInfo,
                 int startWordNum, STRUCT_OPTION_IDX opt) {
  // The caller's array holds what the request can write.
  return IDX_MainProcCapped(req, data, PostInfo, kMaxPostings, startWordNum,
                            opt);
}
