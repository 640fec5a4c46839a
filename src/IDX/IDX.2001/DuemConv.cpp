#include "IDX/IDX.2001/DuemConv.h"

#include <cstring>
#include <string_view>

// Each pair is a two-digit number followed by its syllable; the number ties
// a syllable of the first text to its word-initial form in the second.
// make_hanja_tables.py reads these two texts too, so the readings it
// generates prefer the plain form of a syllable.
const char duem_org_sound[] =
    "00냥01녀02녁03년04녈05념06녑07녕08녜09뇨10뉴11뉵12니13닉14닌15닐"
    "16라17락18란19랄20람21랍22랑23래24랭25략26량27려28력29련30렬31렴"
    "32렵33령34례35로36록37론38롱39뢰40료41룡42루43류44륙45륜46률47륭"
    "48륵49름50릉51리52린53림54립";
const char duem_cnvt_sound[] =
    "00양01여02역03연04열05염06엽07영08예09요10유11육12이13익14인15일"
    "16나17낙18난19날20남21납22낭23내24냉25약26양27여28역29연30열31염"
    "32엽33영34예35노36녹37논38농39뇌40요41용42누43유44육45윤46율47융"
    "48늑49늠50능51이52인53임54입";

int DuemConv(const char* src, char* dest) {
  if (src == nullptr || dest == nullptr) return 0;
  // A Hangul syllable is exactly three bytes of UTF-8; anything else can
  // never be the first half of a pair.
  const std::string_view syllable(src, strnlen(src, 4));
  if (syllable.size() != 3) return 0;

  const std::string_view from(duem_org_sound);
  const std::string_view to(duem_cnvt_sound);
  // Entries are five bytes: two digits and one syllable.
  for (std::size_t at = 0; at + 5 <= from.size(); at += 5) {
    if (from.substr(at + 2, 3) != syllable) continue;
    const std::string_view number = from.substr(at, 2);
    for (std::size_t t = 0; t + 5 <= to.size(); t += 5) {
      if (to.substr(t, 2) != number) continue;
      std::memcpy(dest, to.data() + t + 2, 3);
      dest[3] = '\0';
      return 1;
    }
    return 0;
  }
  return 0;
}
