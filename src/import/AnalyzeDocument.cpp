#include "import/AnalyzeDocument.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <utility>

#include "common/IconvString.h"

namespace {

int SplitError(const std::string& message, const std::string& text) {
  const std::string dashes(67, '-');
  std::cout << message << "\n" << dashes << "\n" << text << "\n" << dashes
            << "\n";
  return -1;
}

// The three entities replaced in one pass, with what the passes "&amp;",
// then "&gt;", then "&lt;" until none is left would give: each entity
// begins with its only "&", so a match ends at a ';' just written, and only
// an "&amp;" yields a character ('&') that a later match can begin with.
void ReplaceEntities(std::string& value) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&gt;", '>'}, {"&lt;", '<'}};
  const size_t first = value.find('&');
  if (first == std::string::npos) return;
  size_t w = first;
  // Moves the text down one run up to and including the next ';' at a time.
  for (size_t r = first; r < value.size();) {
    size_t end = value.find(';', r);
    end = end == std::string::npos ? value.size() : end + 1;
    std::copy(value.begin() + r, value.begin() + end, value.begin() + w);
    w += end - r;
    r = end;
    if (value[w - 1] != ';') continue;
    for (const auto& [entity, replacement] : kEntities) {
      if (w >= entity.size() &&
          std::string_view(value).substr(w - entity.size(), entity.size()) == entity) {
        w -= entity.size();
        value[w++] = replacement;
        break;
      }
    }
  }
  value.resize(w);
}

// The text with every comment erased, as erasing the first "<!--" through
// the next "-->" until no "<!--" is left would give, in one pass: a
// document of many comments would otherwise be moved once per comment. An
// opener can also form across an erased comment ("<!<!--x-->--"), so the
// kept text's last bytes are tried against what follows. False for a
// comment without end; `out` then holds the text as far as it was cleaned.
bool RemoveComments(const std::string& in, std::string& out) {
  static constexpr std::string_view kOpen = "<!--";
  out.clear();
  out.reserve(in.size());
  const std::string_view text(in);
  size_t r = 0;
  for (;;) {
    // An opener that begins in the kept text and ends in what follows.
    size_t kept = 0;
    for (size_t j = kOpen.size() - 1; j > 0 && kept == 0; --j) {
      if (out.size() >= j && std::string_view(out).substr(out.size() - j) == kOpen.substr(0, j) &&
          text.substr(r, kOpen.size() - j) == kOpen.substr(j))
        kept = j;
    }
    size_t body;  // where the "-->" is looked for
    if (kept > 0) {
      body = r + kOpen.size() - kept;
    } else {
      const size_t open = text.find(kOpen, r);
      if (open == std::string_view::npos) {
        out.append(text.substr(r));
        return true;
      }
      out.append(text.substr(r, open - r));
      r = open;
      body = open + kOpen.size();
    }
    const size_t close = text.find("-->", body);
    if (close == std::string_view::npos) {
      out.append(text.substr(r));
      return false;
    }
    out.resize(out.size() - kept);
    r = close + 3;
  }
}

}  // namespace

int AnalyzeDocument(T_DOC& doc, std::vector<std::string>& names,
                    std::vector<std::string>& values) {
  std::string text;
  const std::string number = std::to_string(doc.doc_count);
  if (!RemoveComments(doc.doc_text, text))
    return SplitError("ERROR [" + number + Ko(" : 주석의 끝('-->')을 찾을 수 없습니다"),
                      text);

  size_t pos = 0;
  while (true) {
    const size_t lt = text.find('<', pos);
    if (lt == std::string::npos) return 1;
    const size_t gt = text.find('>', lt + 1);
    if (gt == std::string::npos)
      return SplitError("ERROR [" + number + Ko(" : '>'를 찾을 수 없습니다"), text);
    const std::string name = text.substr(lt + 1, gt - lt - 1);
    const std::string closing = "</" + name + ">";
    const size_t end = text.find(closing, gt + 1);
    if (end == std::string::npos)
      return SplitError(Ko("ERROR : 종료태그[") + closing + Ko("]를 찾을 수 없습니다"),
                        text);
    std::string value = text.substr(gt + 1, end - gt - 1);
    names.push_back(name);
    values.push_back(doc.encoding == 0 ? EUCONVCODE(value) : std::move(value));
    pos = end + 1;
  }
}

int ChangeSpecialChars(T_DOC& doc, const std::vector<std::string>& names,
                       std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size() && i < names.size(); ++i) {
    if (!doc.convert_sections.empty() && !doc.convert_sections.count(names[i]))
      continue;
    ReplaceEntities(values[i]);
  }
  return 1;
}
