/*
 * Turns the saved values into flat JSON and back, with a reader that recovers as much as it can
 * from damaged text. read() first brings the input to UTF-8, then a Reader walks it once, storing
 * each usable integer and noting each fault with its line and column. After a fault that leaves
 * the position unclear, it jumps to the next likely key instead of giving up. write() and
 * entryBytes() must agree on layout and escapes, because the store's size limit relies on the
 * computed sizes.
 */
#include "platform/prefs/PrefsText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include "platform/core/FromChars.h"
#include "platform/scene_file/SafeText.h"

namespace eng {

namespace {

// Writes one code point in one to four bytes: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
// Callers replace lone surrogates with U+FFFD first, as they have no valid UTF-8 form.
void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 text (with a byte-order mark, or told apart by the zero bytes of its ASCII) as UTF-8;
// nothing when it is not UTF-16.
std::optional<std::string> fromUtf16(std::string_view t) {
  if (t.size() < 2) return std::nullopt;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(t[i]); };
  bool little;
  size_t start = 0;
  if (byte(0) == 0xFF && byte(1) == 0xFE) {
    little = true;
    start = 2;
  } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
    little = false;
    // Without a mark, the zero half of the first ASCII character tells the order: an opening brace
    // is 7B 00 in little-endian and 00 7B in big-endian.
    start = 2;
  } else if (byte(0) != 0 && byte(1) == 0) {
    little = true;
  } else if (byte(0) == 0 && byte(1) != 0) {
    little = false;
  } else {
    return std::nullopt;
  }
  std::string out;
  // Enough for ASCII, where two bytes become one; other text makes the string grow.
  out.reserve(t.size() / 2);
  auto unit = [&](size_t i) -> uint32_t {
    return little ? byte(i) | (byte(i + 1) << 8) : (byte(i) << 8) | byte(i + 1);
  };
  // Steps by whole units, so an odd byte at the end is dropped and unit() does not read past the
  // text.
  for (size_t i = start; i + 1 < t.size(); i += 2) {
    uint32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < t.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
        // low half is then skipped.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        // Only the high half is replaced; the unit after it is read on its own in the next round.
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

// A parser for one text and one run(). The position p_ only moves forward, and the text is a view
// that must outlive the Reader. Methods that return false have noted the problem or left that to
// their caller, and run() then decides where to go on.
class Reader {
 public:
  // Line starts are gathered once so that where() can search them instead of counting newlines for
  // each problem.
  explicit Reader(std::string_view text) : t_(text) {
    for (size_t i = 0; i < t_.size(); ++i)
      if (t_[i] == '\n') lineStarts_.push_back(i + 1);
  }

  void run(PrefsText::Reading& out, const std::string& encodingNote) {
    out_ = &out;
    if (!encodingNote.empty()) problemAt(0, encodingNote);
    skipSpace();
    if (at('{')) {
      ++p_;
    } else {
      problemAt(p_, t_.empty() ? "the file is empty" : "does not begin with {");
      // With no opening brace there may still be entries; reading starts at the first key that
      // follows a comma or a newline.
      if (!resync()) return;
    }
    // Remembers that the last thing read was a comma, so that a closing brace right after it, as
    // in {"a": 1,}, is reported. The entry before it is kept.
    bool afterComma = false;
    for (;;) {
      skipSpace();
      if (p_ >= t_.size()) {
        problemAt(p_, "ends before its closing }");
        break;
      }
      const char c = t_[p_];
      if (c == '}') {
        if (afterComma) problemAt(p_, "a comma before the closing }");
        ++p_;
        skipSpace();
        if (p_ < t_.size()) problemAt(p_, "text after the closing }");
        break;
      }
      if (c == ',') {
        problemAt(p_, "a comma with no entry before it");
        ++p_;
        afterComma = true;
        continue;
      }
      if (c != '"') {
        problemAt(p_, "a key in double quotes expected");
        if (!resync()) break;
        continue;
      }
      // False means the entry was not read to its end. An entry whose value was merely left out
      // returns true, with p_ just after the value, so no resync is needed and the next entry is
      // not lost.
      if (!entry()) {
        if (!resync()) break;
        afterComma = false;
        continue;
      }
      skipSpace();
      if (p_ >= t_.size()) {
        problemAt(p_, "ends before its closing }");
        break;
      }
      if (t_[p_] == ',') {
        ++p_;
        afterComma = true;
      } else if (t_[p_] == '}') {
        // The brace is left in place for the next round, which closes the object and checks what
        // follows.
        afterComma = false;
      } else if (t_[p_] == '"') {
        // Also left in place: the quote already starts the next key, so only the comma is reported
        // and both entries count.
        problemAt(p_, "a comma missing between two entries");
        afterComma = false;
      } else {
        problemAt(p_, "a comma or } expected");
        if (!resync()) break;
        afterComma = false;
      }
    }
  }

 private:
  bool at(char c) const { return p_ < t_.size() && t_[p_] == c; }

  std::string where(size_t pos) const {
    const size_t line = static_cast<size_t>(
        std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos) - lineStarts_.begin());
    const size_t column = pos - lineStarts_[line - 1] + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }
  void problemAt(size_t pos, const std::string& what) {
    // Past the limit problems are only counted, so a badly damaged file cannot fill memory or the
    // log with messages.
    if (out_->problems.size() < PrefsText::kMaxProblems)
      out_->problems.push_back(where(pos) + ": " + what);
    else
      ++out_->moreProblems;
  }

  // Comments are not JSON, but they are reported and passed over like space. A line comment stops
  // at its newline, which the loop then skips; a block comment that is not closed takes the rest
  // of the text.
  void skipSpace() {
    while (p_ < t_.size()) {
      const char c = t_[p_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++p_;
      } else if (c == '/' && p_ + 1 < t_.size() && (t_[p_ + 1] == '/' || t_[p_ + 1] == '*')) {
        problemAt(p_, "a comment");
        if (t_[p_ + 1] == '/') {
          const size_t end = t_.find('\n', p_);
          p_ = end == std::string_view::npos ? t_.size() : end;
        } else {
          const size_t end = t_.find("*/", p_ + 2);
          p_ = end == std::string_view::npos ? t_.size() : end + 2;
        }
      } else {
        break;
      }
    }
  }

  // After a fault: on to the next key that begins a line or follows a comma. False at the end.
  bool resync() {
    while (p_ < t_.size()) {
      // Moves on before testing, so each call makes progress and run() cannot stall on one fault.
      // In {"a": x, "b": 2} the value x fails, the comma after it is found, and reading goes on at
      // "b".
      const char c = t_[p_++];
      if (c != ',' && c != '\n') continue;
      size_t q = p_;
      while (q < t_.size() && (t_[q] == ' ' || t_[q] == '\t' || t_[q] == '\r')) ++q;
      if (q < t_.size() && t_[q] == '"') {
        p_ = q;
        return true;
      }
    }
    return false;
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // A JSON string at p_ (its opening quote); false with a problem when it is not one.
  bool string(std::string& s) {
    const size_t start = p_;
    ++p_;
    s.clear();
    while (p_ < t_.size()) {
      const char c = t_[p_];
      if (c == '"') {
        ++p_;
        return true;
      }
      // Compared as unsigned, since bytes of UTF-8 from 0x80 up may be negative as char and would
      // pass for control characters. On a raw newline p_ stays on it, so a missing closing quote
      // costs only its own line: resync() finds the key on the next one.
      if (static_cast<unsigned char>(c) < 0x20) {
        problemAt(start, c == '\n' ? "a text that ends at the end of its line"
                                   : "a control character inside a text");
        return false;
      }
      if (c != '\\') {
        s += c;
        ++p_;
        continue;
      }
      // A backslash as the very last byte has nothing to escape and is reported below as a text
      // cut short.
      if (p_ + 1 >= t_.size()) break;
      const char e = t_[p_ + 1];
      p_ += 2;
      switch (e) {
        case '"':
          s += '"';
          break;
        case '\\':
          s += '\\';
          break;
        case '/':
          s += '/';
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case 'u': {
          auto unit = [&](uint32_t& u) {
            // Needs four digits before the end, and moves p_ only when all four are good, so that
            // p_ - 2 below still points at the backslash.
            if (p_ + 4 > t_.size()) return false;
            u = 0;
            for (int i = 0; i < 4; ++i) {
              const int h = hex(t_[p_ + static_cast<size_t>(i)]);
              if (h < 0) return false;
              u = u * 16 + static_cast<uint32_t>(h);
            }
            p_ += 4;
            return true;
          };
          uint32_t u;
          if (!unit(u)) {
            problemAt(p_ - 2, "a bad \\u escape");
            return false;
          }
          // A character above U+FFFF is written as two escapes in a row, which are joined with the
          // same sum as in fromUtf16().
          if (u >= 0xD800 && u < 0xDC00 && p_ + 1 < t_.size() && t_[p_] == '\\' &&
              t_[p_ + 1] == 'u') {
            p_ += 2;
            uint32_t low;
            if (unit(low) && low >= 0xDC00 && low < 0xE000)
              u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            else
              u = 0xFFFD;
          } else if (u >= 0xD800 && u < 0xE000) {
            u = 0xFFFD;
          }
          appendUtf8(s, u);
          break;
        }
        default:
          problemAt(p_ - 2, "a bad escape in a text");
          return false;
      }
    }
    problemAt(start, "a text cut short at the end of the file");
    p_ = t_.size();
    return false;
  }

  // Skips a nested array or object (any depth, without recursion); false when it never ends.
  bool skipNested() {
    // Starts on the opening bracket, which makes the depth 1; the bracket that brings it back to 0
    // ends the value. The two kinds of bracket are counted together and not matched against each
    // other.
    int depth = 0;
    while (p_ < t_.size()) {
      const char c = t_[p_];
      // Texts are read whole so that brackets inside them are not counted.
      if (c == '"') {
        std::string ignored;
        const size_t kept = out_->problems.size(), more = out_->moreProblems;
        if (!string(ignored)) return false;
        out_->problems.resize(kept);
        out_->moreProblems = more;
        continue;
      }
      ++p_;
      if (c == '[' || c == '{') ++depth;
      if (c == ']' || c == '}') {
        if (--depth == 0) return true;
      }
    }
    return false;
  }

  // What may stand right after a number or word; the slash is there because a comment may follow.
  // The end of the text gives false, and callers treat it separately.
  bool delimiterFollows() const {
    if (p_ >= t_.size()) return false;
    const char c = t_[p_];
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '}' || c == '/';
  }

  // `"key": value` at p_; false (with a problem) when the entry cannot be read to its end.
  bool entry() {
    const size_t keyAt = p_;
    std::string key;
    if (!string(key)) return false;
    // Checked now but reported only once the value is read, so a bad key does not stop the reader
    // from finding the end of its entry.
    const bool keyIsText = PrefsText::isText(key);
    skipSpace();
    if (!at(':')) {
      problemAt(p_, "a colon expected after the key " + quotedText(key));
      return false;
    }
    ++p_;
    skipSpace();
    const size_t valueAt = p_;
    if (p_ >= t_.size()) {
      problemAt(keyAt, "the file ends before the value of " + quotedText(key));
      return false;
    }
    std::optional<int32_t> value;
    const char c = t_[p_];
    if (c == '-' || (c >= '0' && c <= '9')) {
      // Takes every character a number could contain and leaves the judging to number(). A token
      // such as 1-2 is thus rejected whole, not read as 1.
      size_t end = p_;
      while (end < t_.size() &&
             std::string_view("0123456789+-.eE").find(t_[end]) != std::string_view::npos)
        ++end;
      const std::string_view token = t_.substr(p_, end - p_);
      p_ = end;
      if (p_ >= t_.size()) {
        // The last digits may be missing: 2795 cut to 27 is not the balance.
        problemAt(valueAt, "the file ends inside the value of " + quotedText(key) +
                               ", which may be cut short; it is left out");
        return false;
      }
      if (!delimiterFollows()) {
        problemAt(p_, "a number followed by " + quotedText(t_.substr(p_, 1)));
        return false;
      }
      value = number(token, key, valueAt);
    } else if (t_.compare(p_, 4, "true") == 0 || t_.compare(p_, 5, "false") == 0) {
      const bool yes = t_[p_] == 't';
      p_ += yes ? 4 : 5;
      // Unlike digits, a whole word at the end of the text cannot be a cut-off piece of a longer
      // value, so it is accepted there.
      if (!delimiterFollows() && p_ < t_.size()) {
        problemAt(p_, "a word that is not a value");
        return false;
      }
      problemAt(valueAt, quotedText(key) + " holds " + (yes ? "true" : "false") + ", read as " +
                             (yes ? "1" : "0"));
      value = yes ? 1 : 0;
    } else if (t_.compare(p_, 4, "null") == 0) {
      p_ += 4;
      problemAt(valueAt, quotedText(key) + " holds null, not an integer; it is left out");
    } else if (c == '"') {
      std::string s;
      if (!string(s)) return false;
      problemAt(valueAt, quotedText(key) + " holds " + quotedText(s, 40) +
                             ", not an integer; it is left out");
    } else if (c == '[' || c == '{') {
      if (!skipNested()) {
        problemAt(valueAt, "the value of " + quotedText(key) + " never ends");
        return false;
      }
      problemAt(valueAt, quotedText(key) + " holds " + (c == '[' ? "an array" : "an object") +
                             ", not an integer; it is left out");
    } else {
      problemAt(valueAt, "no value after the key " + quotedText(key));
      return false;
    }
    // The reason for the missing value has already been noted, and p_ is past it, so the caller
    // can go on.
    if (!value) return true;
    if (!keyIsText) {
      problemAt(keyAt, "the key " + quotedText(key) + " is not UTF-8 text; its value is left out");
      return true;
    }
    // emplace may move the key away even when it inserts nothing, so the message below takes the
    // name from the map.
    auto [it, inserted] = out_->values.emplace(std::move(key), *value);
    if (!inserted) {
      // Order does not matter: 5 then 3 and 3 then 5 both keep 5.
      const int32_t kept = std::max(it->second, *value);
      problemAt(keyAt, quotedText(it->first) + " appears more than once (" +
                           std::to_string(it->second) + ", then " + std::to_string(*value) +
                           "); the larger, " + std::to_string(kept) + ", is kept");
      it->second = kept;
    }
    return true;
  }

  // Turns a token into a 32-bit value, or nothing with a problem noted. Plain digits go through
  // the integer path, while a point or an exponent goes through double. A value written in an
  // unusual way is used but reported.
  std::optional<int32_t> number(std::string_view token, const std::string& key, size_t at) {
    const bool integerSyntax = token.find_first_of(".eE") == std::string_view::npos;
    if (integerSyntax) {
      long long v = 0;
      const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
      const bool whole = end == token.data() + token.size();
      // Only the usual spelling passes in silence. A leading zero, as in 007 or -05, fails the
      // last two tests and falls to the next branch, which reports it and still gives 7 or -5.
      if (ec == std::errc() && whole && v >= INT32_MIN && v <= INT32_MAX &&
          !(token.size() > 1 && token[0] == '0') &&
          !(token.size() > 2 && token[0] == '-' && token[1] == '0')) {
        return static_cast<int32_t>(v);
      }
      if (ec == std::errc() && whole && v >= INT32_MIN && v <= INT32_MAX) {
        problemAt(at, quotedText(key) + " holds " + std::string(token) + ", read as " +
                          std::to_string(v));
        return static_cast<int32_t>(v);
      }
      // Two cases: too many digits even for long long, or a whole number such as 3000000000 that
      // fits there but not in 32 bits.
      if (ec == std::errc::result_out_of_range || (ec == std::errc() && whole)) {
        problemAt(at, quotedText(key) + " holds " + printable(token, 40) +
                          ", not a 32-bit integer; it is left out");
        return std::nullopt;
      }
    } else {
      double d = 0;
      const auto [end, ec] = fromChars(token.data(), token.data() + token.size(), d);
      if (ec == std::errc() && end == token.data() + token.size()) {
        // 1e3 is taken as 1000, while 2.5 fails the floor test. The range must be tested before
        // the cast below, which is undefined for a double outside it.
        if (std::isfinite(d) && d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX) {
          const int32_t v = static_cast<int32_t>(d);
          problemAt(at, quotedText(key) + " holds " + std::string(token) + ", read as " +
                            std::to_string(v));
          return v;
        }
        problemAt(at, quotedText(key) + " holds " + printable(token, 40) +
                          ", not a 32-bit integer; it is left out");
        return std::nullopt;
      }
      if (ec == std::errc::result_out_of_range) {
        problemAt(at, quotedText(key) + " holds " + printable(token, 40) +
                          ", a number past any integer; it is left out");
        return std::nullopt;
      }
    }
    // Reached by tokens that do not parse to their end, such as a lone minus sign or 1-2.
    problemAt(at, quotedText(key) + " holds " + printable(token, 40) +
                      ", which is not a number; it is left out");
    return std::nullopt;
  }

  std::string_view t_;
  size_t p_ = 0;
  std::vector<size_t> lineStarts_{0};
  PrefsText::Reading* out_ = nullptr;
};

// Escapes what JSON does not allow raw in a string. Bytes from 0x80 up are copied as they are, so
// UTF-8 stays readable in the file.
void escapeInto(std::string& out, std::string_view s) {
  static const char* hexDigits = "0123456789abcdef";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hexDigits[c >> 4];
          out += hexDigits[c & 15];
        } else {
          out += ch;
        }
    }
  }
}

size_t escapedSize(std::string_view s) {
  size_t n = 0;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t')
      n += 2;
    else if (c < 0x20)
      n += 6;
    else
      n += 1;
  }
  return n;
}

}  // namespace

PrefsText::Reading PrefsText::read(std::string_view text) {
  Reading out;
  std::string note;
  std::string converted;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    note = "begins with a byte-order mark";
    // Taken off so that it is not reported a second time as text before the opening brace;
    // positions then count from after it.
    text.remove_prefix(3);
  } else if (auto utf8 = fromUtf16(text)) {
    note = "is UTF-16 text, not UTF-8";
    converted = std::move(*utf8);
    // The view now points into converted, which is declared outside this block so that it lives
    // until the Reader is done.
    text = converted;
  }
  Reader(text).run(out, note);
  return out;
}

std::string PrefsText::write(const Values& values) {
  if (values.empty()) return "{}\n";
  std::string out = "{\n";
  bool first = true;
  for (const auto& [key, value] : values) {
    // The separator goes before each entry but the first, so no comma follows the last one, which
    // read() would report.
    if (!first) out += ",\n";
    first = false;
    out += "  \"";
    escapeInto(out, key);
    out += "\": ";
    out += std::to_string(value);
  }
  out += "\n}\n";
  return out;
}

// Adds up the indent, opening quote, key, closing quote with colon and space, digits, and comma
// with newline. For the line below that is 2 + 1 + 3 + 3 + 4 + 2 = 15. The last entry has no
// comma, so a sum over all entries may be one byte high, but not low.
size_t PrefsText::entryBytes(std::string_view key, int32_t value) {
  // `  "key": 2795,\n`
  return 2 + 1 + escapedSize(key) + 3 + std::to_string(value).size() + 2;
}

// Strict UTF-8 check, under which an empty text passes. The lead byte gives the number of
// following bytes, n, and each of those adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
bool PrefsText::isText(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    for (size_t k = 1; k <= n; ++k) {
      // A sequence cut off by the end of the text is refused before its missing byte is read.
      if (i + k >= s.size()) return false;
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    // Refuses a code point written longer than needed (C0 80 decodes to 0, below the 0x80 that two
    // bytes must reach), one past the Unicode range, and surrogates.
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace eng
