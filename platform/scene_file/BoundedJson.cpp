/*
 * Turns JSON text into a value in three stages: a size check, a scan of the raw characters against
 * the limits, then the library's SAX parser feeding the Builder. The order matters because the
 * Builder checks no limits itself. A fault found by the scan or the parser is kept as a byte
 * offset and turned into a line and column only for the message. The finished value reaches the
 * caller only on success.
 */
#include "platform/scene_file/BoundedJson.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/FromChars.h"
#include "platform/scene_file/SafeText.h"

namespace eng {

namespace {

std::string where(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Two significant digits are enough for a message: the largest float becomes "3.4e+38".
std::string shortNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2g", v);
  return buf;
}

// Deliberately loose: "1-2" passes as one token, and the parser is the one to reject it.
bool isNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Walks the text's brackets once, outside strings, and finds the first array or object that
// nests too deep or holds too many elements, and the first number too large. Malformed text
// is left to the parser.
bool checkShape(std::string_view text, const JsonLimits& limits, std::string& error) {
  // A bracket not yet closed: where it stands, how many commas were met directly inside it, and
  // which kind it is.
  struct Open {
    size_t at;
    size_t commas;
    char kind;
  };
  std::vector<Open> open;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string and brackets after it are
      // still taken as text.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        // Tested before the push, so with a limit of 64 the 65th open bracket is refused.
        if (static_cast<int>(open.size()) >= limits.maxDepth) {
          error = where(text, i) + ": values nested deeper than " +
                  std::to_string(limits.maxDepth) + " levels";
          return false;
        }
        open.push_back({i, 0, c});
        break;
      case ']':
      case '}':
        // A stray closing bracket must not pop an empty vector; whether the brackets match in kind
        // is left to the parser.
        if (!open.empty()) open.pop_back();
        break;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9': {
        size_t end = i;
        while (end < text.size() && isNumberChar(text[end])) ++end;
        const std::string_view token = text.substr(i, end - i);
        // Only an exponent or more than 38 digits can reach past a float.
        if (std::isfinite(limits.maxMagnitude) &&
            (token.size() > 38 || token.find_first_of("eE") != std::string_view::npos)) {
          // A token that fails to convert is passed over here, and the parser then judges it.
          double v = 0;
          auto r = eng::fromChars(token.data(), token.data() + token.size(), v);
          if (r.ec == std::errc() && std::fabs(v) > limits.maxMagnitude) {
            error = where(text, i) + ": the number " + printable(token, 40) +
                    " is out of range (at most " + shortNumber(limits.maxMagnitude) + " in size)";
            return false;
          }
        }
        // The loop's own ++i then lands on the first character after the number. `end` is at least
        // i + 1, since the character at i is itself a number character.
        i = end - 1;
        break;
      }
      case ',':
        // N elements have N - 1 commas, so reaching the limit in commas means one element too
        // many: with a limit of 3, the third comma of [1,2,3,4] is refused. The message points at
        // the opening bracket, not at the comma.
        if (!open.empty() && ++open.back().commas >= limits.maxElements) {
          const Open& o = open.back();
          error = where(text, o.at) + ": " + (o.kind == '[' ? "an array" : "an object") +
                  " of more than " + std::to_string(limits.maxElements) +
                  (o.kind == '[' ? " elements" : " members");
          return false;
        }
        break;
      default:
        break;
    }
  }
  return true;
}

// Builds the value from the parser's events and keeps the position of the first fault.
class Builder {
 public:
  explicit Builder(Json& root) : root_(root) {}

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(Json::number_integer_t v) { return put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return put(v); }
  bool string(Json::string_t& v) { return put(std::move(v)); }
  bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) {
    stack_.push_back(slot(Json::object()));
    return true;
  }
  bool key(Json::string_t& k) {
    // Creates the member or finds one of the same name, so for a repeated key the last value wins:
    // {"a":1,"a":2} gives a = 2. The next value event fills it through slot().
    member_ = &(*stack_.back())[k];
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    stack_.push_back(slot(Json::array()));
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string& token, const Json::exception& e) {
    // The position is just past the last character read: that character for a syntax
    // error, the start of the number for one out of range.
    if (e.id >= 400)
      position_ = position >= token.size() ? position - token.size() : 0;
    else
      position_ = position > 0 ? position - 1 : 0;
    message_ = e.what();
    return false;
  }

  size_t position() const { return position_; }
  // The parser's message without its exception tag and its own position.
  std::string message() const {
    std::string m = message_;
    if (m.size() > 0 && m[0] == '[') {
      if (size_t end = m.find("] "); end != std::string::npos) m = m.substr(end + 2);
    }
    if (m.rfind("parse error", 0) == 0) {
      if (size_t colon = m.find(": "); colon != std::string::npos) m = m.substr(colon + 2);
      return "malformed JSON (" + m + ")";
    }
    return m;
  }

 private:
  template <class V>
  bool put(V&& v) {
    slot(Json(std::forward<V>(v)));
    return true;
  }
  // Puts a value where the parser now stands (the root, the end of the open array, or the member
  // named last) and returns its address, which the start events push as the new innermost
  // container.
  Json* slot(Json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    *member_ = std::move(v);
    return member_;
  }

  Json& root_;
  // Open containers, innermost last. Only the top one gains elements, so when an array reallocates
  // it moves children that are already closed, and no pointer held here goes stale.
  std::vector<Json*> stack_;
  Json* member_ = nullptr;
  size_t position_ = 0;
  std::string message_;
};

}  // namespace

bool BoundedJson::parse(std::string_view text, const JsonLimits& limits, Json& out,
                        std::string& error) {
  if (text.size() > limits.maxBytes) {
    error = "larger than the limit of " + std::to_string(limits.maxBytes) + " bytes";
    return false;
  }
  if (!checkShape(text, limits, error)) return false;
  // Built aside, so that `out` keeps its old value when parsing fails.
  Json value;
  Builder builder(value);
  if (!Json::sax_parse(text, &builder)) {
    // The parser's message may quote the text it read, so it is escaped and cut like other
    // content.
    error = printable(where(text, builder.position()) + ": " + builder.message(), 300);
    return false;
  }
  out = std::move(value);
  return true;
}

std::string BoundedJson::excerpt(const Json& value) {
  if (value.is_array()) return "an array of " + std::to_string(value.size()) + " elements";
  if (value.is_object()) return "an object of " + std::to_string(value.size()) + " members";
  if (value.is_string()) return quotedText(value.get_ref<const std::string&>(), 40);
  return value.dump();
}

}  // namespace eng
