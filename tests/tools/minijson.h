// A small JSON reader for the tests of the tools' JSON output: objects,
// arrays, strings (with the escapes JSON has), numbers, true, false, null.
// A malformed text fails the test that reads it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace minijson {

// One JSON value with its children held inside it, so a parsed document is a tree owned by its
// root. `type` tells which other member carries the content; the rest keep their defaults, and a
// default-made Value is a JSON null.
struct Value {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  bool boolean = false;
  double number = 0.0;
  std::string string;
  std::vector<Value> array;
  std::map<std::string, Value> object;
  std::vector<std::string> keys;  // object keys in the order written

  bool IsNull() const { return type == Type::Null; }
  // A key that is absent, or a value that is no object, gives one shared null Value. Lookups can
  // therefore be chained, as in v["a"]["b"], but a missing key reads like a written null; Has
  // tells them apart.
  const Value& operator[](const std::string& key) const {
    static const Value missing;
    const auto it = object.find(key);
    return it == object.end() ? missing : it->second;
  }
  // Unlike the lookup by key, a bad index throws std::out_of_range, also on a value that is no
  // array.
  const Value& operator[](std::size_t i) const { return array.at(i); }
  bool Has(const std::string& key) const { return object.count(key) > 0; }
};

// Recursive descent over one cursor, `pos_`. Below Parse, `ok` is only ever set to false, so an
// early error survives whatever is read after it.
class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  // The whole text as one value; `ok` false when it is not JSON.
  Value Parse(bool& ok) {
    ok = true;
    Value v = ParseValue(ok);
    Skip();
    // Only whitespace may follow the value: "1 2" leaves the 2 unread and fails.
    if (pos_ != text_.size()) ok = false;
    return v;
  }

 private:
  void Skip() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\r'))
      ++pos_;
  }
  bool Eat(char c) {
    Skip();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  std::string ParseString(bool& ok) {
    std::string out;
    if (!Eat('"')) {
      ok = false;
      return out;
    }
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c == '\\' && pos_ < text_.size()) {
        const char e = text_[pos_++];
        if (e == 'u' && pos_ + 4 <= text_.size()) {
          out += static_cast<char>(std::strtol(text_.substr(pos_, 4).c_str(), nullptr, 16));
          pos_ += 4;
        } else {
          out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        }
      } else {
        out += c;
      }
    }
    if (pos_ >= text_.size()) ok = false;
    // In an unterminated string this leaves `pos_` one past the size, which is why the other
    // methods compare with < or >= before they index.
    ++pos_;
    return out;
  }
  Value ParseValue(bool& ok) {
    Value v;
    Skip();
    if (pos_ >= text_.size()) {
      ok = false;
      return v;
    }
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      v.type = Value::Type::Object;
      // The loop below demands a key after the brace and after each comma, so {} must be taken
      // here and {"a":1,} fails.
      if (Eat('}')) return v;
      do {
        const std::string key = ParseString(ok);
        if (!Eat(':')) ok = false;
        // A repeated key is listed twice here, while `object` keeps its last value.
        v.keys.push_back(key);
        v.object[key] = ParseValue(ok);
      } while (ok && Eat(','));
      if (!Eat('}')) ok = false;
    } else if (c == '[') {
      ++pos_;
      v.type = Value::Type::Array;
      if (Eat(']')) return v;
      do v.array.push_back(ParseValue(ok));
      while (ok && Eat(','));
      if (!Eat(']')) ok = false;
    } else if (c == '"') {
      v.type = Value::Type::String;
      v.string = ParseString(ok);
    } else if (text_.compare(pos_, 4, "null") == 0) {
      pos_ += 4;
    } else if (text_.compare(pos_, 4, "true") == 0) {
      pos_ += 4;
      v.type = Value::Type::Bool;
      v.boolean = true;
    } else if (text_.compare(pos_, 5, "false") == 0) {
      pos_ += 5;
      v.type = Value::Type::Bool;
    } else {
      char* end = nullptr;
      v.number = std::strtod(text_.c_str() + pos_, &end);
      // No character consumed means no number, which is also how the stray ] in [1,] is caught.
      if (end == text_.c_str() + pos_) ok = false;
      pos_ = static_cast<std::size_t>(end - text_.c_str());
      v.type = Value::Type::Number;
    }
    return v;
  }

  // A reference, not a copy: the text must outlive the parser.
  const std::string& text_;
  std::size_t pos_ = 0;
};

// Parses `text`; a text that is not JSON fails the current test.
inline Value Parse(const std::string& text) {
  Parser parser(text);
  bool ok = false;
  Value v = parser.Parse(ok);
  // EXPECT_TRUE records the failure and goes on, so the caller still receives whatever was read.
  EXPECT_TRUE(ok) << "not JSON: " << text.substr(0, 200);
  return v;
}

}  // namespace minijson
