// Tokeniser and object tree of the text X format.
#include "platform/d3dx/xfile_tree.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/d3dx/limits.h"

namespace d3dx::xfile {

// A value is consumed even when it is refused, so a failed read cannot be retried. The bound sits
// just under the largest float, which keeps the narrowing cast in range. Infinity, which Word can
// produce from text such as 1e999, is refused as well.
bool NumberReader::Float(float& out) {
  if (m_at >= m_values.size()) return false;
  const double v = m_values[m_at++];
  if (!std::isfinite(v) || std::fabs(v) > 3.4e38) return false;
  out = static_cast<float>(v);
  return true;
}

// Dividing what is left by perItem avoids a product that could overflow. With perItem 3 and 10
// numbers left, a count of 3 passes (10 / 3 = 3) and 4 fails. `out` has already been written when
// this last check fails.
bool NumberReader::Count(std::uint32_t& out, std::uint32_t max, std::size_t perItem) {
  if (m_at >= m_values.size()) return false;
  const double v = m_values[m_at++];
  // Written as !(v >= 0) so that NaN, for which the comparison is false, is refused together with
  // negatives. The floor test turns away fractions such as 2.5.
  if (!(v >= 0) || v > max || v != std::floor(v)) return false;
  out = static_cast<std::uint32_t>(v);
  return perItem == 0 || out <= Remaining() / perItem;
}

// With a limit of 0 nothing passes, so an index into an empty list is refused.
bool NumberReader::Index(std::uint32_t& out, std::uint32_t limit) {
  if (m_at >= m_values.size()) return false;
  const double v = m_values[m_at++];
  if (!(v >= 0) || v >= limit || v != std::floor(v)) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

namespace {

enum class Tok { End, Open, Close, Name, Number, String, Guid, Error };

// A default Token is End, which Next relies on when the input runs out. For an Error token, text
// carries the message instead of input.
struct Token {
  Tok kind = Tok::End;
  std::string text;
  double number = 0;
};

// Keeps pointers into the caller's buffer rather than a copy, so the buffer must outlive the
// lexer. Each read is checked against m_end, so no terminating zero is needed.
class Lexer {
 public:
  Lexer(const char* text, std::size_t size) : m_p(text), m_end(text + size) {}

  Token Next() {
    SkipSpace();
    Token t;
    if (m_p >= m_end) return t;
    const char c = *m_p;
    if (c == '{') { ++m_p; t.kind = Tok::Open; return t; }
    if (c == '}') { ++m_p; t.kind = Tok::Close; return t; }
    if (c == '"') return String();
    if (c == '<') return Guid();
    if (IsWordChar(c)) return Word();
    // m_p stays on the bad character, so a further call returns the same error instead of resuming
    // behind it.
    t.kind = Tok::Error;
    t.text = std::string("unexpected character '") + c + "'";
    return t;
  }

 private:
  static bool IsWordChar(char c) {
    // isalnum is undefined for negative values, which a plain char can hold for bytes from 0x80
    // up.
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '-' || c == '+' || c == '.' || u >= 0x80;
  }

  // Separators count as blank space, so "1.0;2.0;;" yields just two numbers. List structure is
  // therefore lost here and has to be recovered from the counts among the numbers.
  void SkipSpace() {
    while (m_p < m_end) {
      const char c = *m_p;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';' || c == '[' ||
          c == ']' || c == '\0') {
        ++m_p;
      } else if (c == '#' || (c == '/' && m_p + 1 < m_end && m_p[1] == '/')) {
        while (m_p < m_end && *m_p != '\n') ++m_p;
      } else {
        break;
      }
    }
  }

  // There are no escape sequences: the text runs to the next quote, across line breaks if need be,
  // and is stored without its quotes.
  Token String() {
    Token t;
    const char* start = ++m_p;
    while (m_p < m_end && *m_p != '"') ++m_p;
    if (m_p >= m_end) {
      t.kind = Tok::Error;
      t.text = "unterminated string";
      return t;
    }
    t.kind = Tok::String;
    t.text.assign(start, m_p);
    ++m_p;
    return t;
  }

  Token Guid() {
    Token t;
    while (m_p < m_end && *m_p != '>') ++m_p;
    if (m_p >= m_end) {
      t.kind = Tok::Error;
      t.text = "unterminated GUID";
      return t;
    }
    ++m_p;
    t.kind = Tok::Guid;
    return t;
  }

  // Next calls this on a word character, so the text has at least one character and text[0]
  // exists. The length limit applies to numbers too.
  Token Word() {
    Token t;
    const char* start = m_p;
    while (m_p < m_end && IsWordChar(*m_p)) ++m_p;
    t.text.assign(start, m_p);
    if (t.text.size() > kMaxXNameLength) {
      t.kind = Tok::Error;
      t.text = "name too long";
      return t;
    }
    const char c = t.text[0];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      char* endp = nullptr;
      // strtod needs a terminator, which the copied text has and the input may lack. Only a
      // complete match makes a number: 1e5 becomes 100000, while 2ndMesh stops at the n and falls
      // through to Name.
      const double v = std::strtod(t.text.c_str(), &endp);
      if (endp && *endp == '\0') {
        t.kind = Tok::Number;
        t.number = v;
        return t;
      }
    }
    t.kind = Tok::Name;
    return t;
  }

  const char* m_p;
  const char* m_end;
};

// Recursive descent with one token of lookahead. m_tok is the token not yet consumed, and a
// parsing method that succeeds leaves it on the first token after what it parsed.
class Parser {
 public:
  Parser(const char* text, std::size_t size) : m_lex(text, size) { Advance(); }

  bool ParseFile(std::vector<Object>& out, std::string& error) {
    while (m_tok.kind != Tok::End) {
      if (m_tok.kind != Tok::Name) return Fail(error, "a data object was expected");
      if (m_tok.text == "template") {
        if (!SkipTemplate(error)) return false;
        continue;
      }
      Object o;
      if (!ParseObject(o, 1, error)) return false;
      out.push_back(std::move(o));
    }
    return true;
  }

 private:
  void Advance() { m_tok = m_lex.Next(); }

  bool Fail(std::string& error, const std::string& message) {
    // An Error token already says what is wrong with the text, so its message replaces the
    // parser's more general one.
    error = m_tok.kind == Tok::Error ? m_tok.text : message;
    return false;
  }

  bool SkipTemplate(std::string& error) {
    Advance();  // "template"
    if (m_tok.kind != Tok::Name) return Fail(error, "template without a name");
    Advance();
    if (m_tok.kind != Tok::Open) return Fail(error, "template without a body");
    // The loop enters on the opening brace, so "{ a { b } }" takes depth through 1, 2, 1 and 0.
    // The End test is needed because Next returns End forever once the input is used up.
    int depth = 0;
    do {
      if (m_tok.kind == Tok::Open) ++depth;
      if (m_tok.kind == Tok::Close) --depth;
      if (m_tok.kind == Tok::End || m_tok.kind == Tok::Error)
        return Fail(error, "template body ends early");
      Advance();
    } while (depth > 0);
    return true;
  }

  static void AddReference(Object& o, std::string name) {
    Object ref;
    ref.reference = true;
    ref.name = std::move(name);
    o.children.push_back(std::move(ref));
  }

  // At the type name of an object: type [name] [guid] { body }.
  bool ParseObject(Object& o, int depth, std::string& error) {
    o.type = m_tok.text;
    Advance();
    return ParseRest(o, depth, error);
  }

  // After the type: [name] [guid] { body }.
  bool ParseRest(Object& o, int depth, std::string& error) {
    // Bounds the recursion through child objects, and with it the stack used by deeply nested
    // input. Top-level objects start at depth 1.
    if (depth > kMaxXNestingDepth) return Fail(error, "objects nested too deeply");
    if (m_tok.kind == Tok::Name) {
      o.name = m_tok.text;
      Advance();
    }
    if (m_tok.kind == Tok::Guid) Advance();
    if (m_tok.kind != Tok::Open) return Fail(error, "'{' expected after " + o.type);
    Advance();
    for (;;) {
      switch (m_tok.kind) {
        case Tok::Close:
          Advance();
          return true;
        case Tok::Number:
          o.numbers.push_back(m_tok.number);
          Advance();
          break;
        case Tok::String:
          o.strings.push_back(std::move(m_tok.text));
          Advance();
          break;
        case Tok::Guid:
          Advance();
          break;
        case Tok::Open: {
          // A reference: { Name [guid] } or { guid }.
          Advance();
          // Stays empty for a reference given by GUID alone, since the lexer discards GUID text.
          std::string ref;
          if (m_tok.kind == Tok::Name) {
            ref = m_tok.text;
            Advance();
          }
          if (m_tok.kind == Tok::Guid) Advance();
          if (m_tok.kind != Tok::Close) return Fail(error, "malformed reference in " + o.type);
          Advance();
          AddReference(o, std::move(ref));
          break;
        }
        case Tok::Name: {
          // A child object (Type [Name] {) or a bare reference.
          std::string first = std::move(m_tok.text);
          Advance();
          // The token after the name decides. In "Material Red {" a second name follows, so a
          // child begins; a name followed by a number, a string or '}' is a reference.
          if (m_tok.kind == Tok::Open || m_tok.kind == Tok::Name || m_tok.kind == Tok::Guid) {
            Object child;
            child.type = std::move(first);
            if (!ParseRest(child, depth + 1, error)) return false;
            o.children.push_back(std::move(child));
          } else {
            AddReference(o, std::move(first));
          }
          break;
        }
        case Tok::End:
          return Fail(error, "file ends inside " + o.type);
        case Tok::Error:
        default:
          return Fail(error, "malformed data");
      }
    }
  }

  Lexer m_lex;
  Token m_tok;
};

}  // namespace

// Objects completed before an error remain in `out`, so it need not be empty when this returns
// false.
bool ParseText(const char* text, std::size_t size, std::vector<Object>& out, std::string& error) {
  Parser parser(text, size);
  return parser.ParseFile(out, error);
}

}  // namespace d3dx::xfile
