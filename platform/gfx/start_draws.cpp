/*
 * Keeps a start-draws list free of duplicates and turns it into text and back. Writing puts the
 * shaders first, then the entries that refer to them by index. Parsing walks the text once with a
 * TextCursor, which remembers its first error, so a whole line can be read before the result is
 * checked. Both directions visit the draw state through ForEachDrawStateField, so its fields need
 * no names in the file but must keep their order.
 */
#include "platform/gfx/start_draws.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/os/file_io.h"

namespace gfx {
namespace {

constexpr std::string_view kHeader = "tevora-start-draws 1\n";

// A cursor over the file's text whose first error makes every later read fail.
class TextCursor {
 public:
  // Holds a view only: the text must outlive the cursor and the words it hands out.
  explicit TextCursor(std::string_view text) : m_text(text) {}
  bool Ok() const { return m_ok; }
  bool AtEnd() const { return m_at >= m_text.size(); }
  const std::string& Error() const { return m_error; }

  bool Fail(const std::string& why) {
    // The first error is kept, since later ones merely follow from it.
    if (m_ok) m_error = why + " (at byte " + std::to_string(m_at) + ")";
    m_ok = false;
    return false;
  }
  // A word up to the next space or line end.
  std::string_view Word() {
    if (!m_ok) return {};
    size_t end = m_at;
    while (end < m_text.size() && m_text[end] != ' ' && m_text[end] != '\n') ++end;
    std::string_view w = m_text.substr(m_at, end - m_at);
    // Two spaces in a row or a line that ends early give an empty word and fail here.
    if (w.empty()) Fail("a word is missing");
    m_at = end;
    // Skips one space but leaves a line end in place for LineEnd to check.
    if (m_at < m_text.size() && m_text[m_at] == ' ') ++m_at;
    return w;
  }
  uint32_t Number(uint32_t max) {
    const std::string_view w = Word();
    if (!m_ok) return 0;
    uint32_t v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars stops at the first character that is no digit, so "12x" leaves end short of the
    // word's end; a value too big for 32 bits sets ec.
    if (ec != std::errc() || end != w.data() + w.size() || v > max) Fail("a number is malformed or out of range");
    return m_ok ? v : 0;
  }
  void LineEnd() {
    if (!m_ok) return;
    if (m_at >= m_text.size() || m_text[m_at] != '\n') {
      Fail("a line does not end where it should");
      return;
    }
    ++m_at;
  }
  std::string_view Bytes(size_t n) {
    if (!m_ok) return {};
    // m_at never passes the text's size, so this subtraction cannot wrap, while m_at + n might.
    if (n > m_text.size() - m_at) {
      Fail("a shader's text is cut short");
      return {};
    }
    std::string_view b = m_text.substr(m_at, n);
    m_at += n;
    return b;
  }

 private:
  std::string_view m_text;
  size_t m_at = 0;
  bool m_ok = true;
  std::string m_error;
};

// Only shaders already read are in the list, so an entry has to come after the shaders it names.
bool ShaderIndexOk(const StartDraws& d, uint32_t index, bool vertex) {
  return index < d.shaders.size() && d.shaders[index].vertex == vertex;
}

constexpr uint32_t kClearBits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

}  // namespace

// Shaders are only appended, so an index given out earlier stays right.
uint32_t StartDraws::AddShader(bool vertex, const std::string& source) {
  for (size_t i = 0; i < shaders.size(); ++i)
    if (shaders[i].vertex == vertex && shaders[i].source == source) return static_cast<uint32_t>(i);
  shaders.push_back(Shader{vertex, source});
  return static_cast<uint32_t>(shaders.size() - 1);
}

bool StartDraws::AddEntry(const Entry& entry) {
  if (std::find(entries.begin(), entries.end(), entry) != entries.end()) return false;
  entries.push_back(entry);
  return true;
}

std::string StartDrawsText(const StartDraws& draws) {
  std::string text(kHeader);
  for (const StartDraws::Shader& s : draws.shaders) {
    // The byte count lets a source hold spaces and line ends without any escaping.
    text += "shader " + std::to_string(s.vertex ? 1 : 0) + " " + std::to_string(s.source.size()) + "\n";
    text += s.source;
    text += "\n";
  }
  for (const StartDraws::Entry& e : draws.entries) {
    // Asked before draw is looked at, because draw is false for links and clears alike.
    if (e.IsClear()) {
      text += "clear " + std::to_string(e.clearBuffers);
      ForEachDrawStateField(e.state, [&text](const uint32_t& v) { text += " " + std::to_string(v); });
      text += "\n";
      continue;
    }
    text += e.draw ? "draw " : "link ";
    text += std::to_string(e.vertexShader) + " " + std::to_string(e.pixelShader);
    if (e.draw) {
      text += " " + std::to_string(e.mode) + " " + std::to_string(e.indexType);
      ForEachDrawStateField(e.state, [&text](const uint32_t& v) { text += " " + std::to_string(v); });
    }
    text += "\n";
  }
  return text;
}

bool ParseStartDraws(const std::string& text, StartDraws* out, std::string* error) {
  // Filled apart from *out, which therefore stays untouched when parsing fails.
  StartDraws d;
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (text.size() > kMaxStartDrawsFileBytes) return fail("the file is too large");
  // A text shorter than the header compares unequal too, so the substr below starts within the
  // text.
  if (text.compare(0, kHeader.size(), kHeader) != 0) return fail("the file does not begin as a start-draws file does");
  TextCursor c(std::string_view(text).substr(kHeader.size()));
  while (c.Ok() && !c.AtEnd()) {
    const std::string_view kind = c.Word();
    if (kind == "shader") {
      const bool vertex = c.Number(1) == 1;
      const uint32_t bytes = c.Number(kMaxStartDrawsShaderBytes);
      c.LineEnd();
      const std::string_view source = c.Bytes(bytes);
      c.LineEnd();
      // Leaves the loop so that the cursor's own message, with its byte position, is reported
      // after it.
      if (!c.Ok()) break;
      if (d.shaders.size() >= kMaxStartDrawsShaders) return fail("the file names too many shaders");
      d.shaders.push_back(StartDraws::Shader{vertex, std::string(source)});
    } else if (kind == "link" || kind == "draw") {
      if (d.entries.size() >= kMaxStartDrawsEntries) return fail("the file names too many links and draws");
      StartDraws::Entry e;
      e.draw = kind == "draw";
      // A coarse bound; ShaderIndexOk checks the index against the shaders read so far and their
      // stage.
      e.vertexShader = c.Number(kMaxStartDrawsShaders);
      e.pixelShader = c.Number(kMaxStartDrawsShaders);
      if (e.draw) {
        e.mode = c.Number(0xFFFF);
        e.indexType = c.Number(0xFFFF);
        ForEachDrawStateField(e.state, [&c](uint32_t& v) { v = c.Number(UINT32_MAX); });
      }
      c.LineEnd();
      if (!c.Ok()) break;
      if (!ShaderIndexOk(d, e.vertexShader, true) || !ShaderIndexOk(d, e.pixelShader, false))
        return fail("an entry names a shader the file does not hold");
      d.entries.push_back(e);
    } else if (kind == "clear") {
      if (d.entries.size() >= kMaxStartDrawsEntries) return fail("the file names too many links and draws");
      StartDraws::Entry e;
      e.clearBuffers = c.Number(kClearBits);
      ForEachDrawStateField(e.state, [&c](uint32_t& v) { v = c.Number(UINT32_MAX); });
      c.LineEnd();
      if (!c.Ok()) break;
      // The limit given to Number bounds the value but not its bits: 1 is below kClearBits yet
      // names none of the three buffers, and the mask catches it.
      if (!e.clearBuffers || (e.clearBuffers & ~kClearBits)) return fail("a clear names no buffers or unknown ones");
      d.entries.push_back(e);
    } else if (c.Ok()) {
      // A missing word has failed with its own message already and does not come here.
      c.Fail("an entry of an unknown kind");
    }
  }
  if (!c.Ok()) return fail(c.Error());
  *out = std::move(d);
  return true;
}

bool ReadStartDrawsFile(const std::filesystem::path& path, StartDraws* out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!os::ReadWholeFile(path, bytes, kMaxStartDrawsFileBytes)) {
    if (error) *error = "the file cannot be read or is too large";
    return false;
  }
  return ParseStartDraws(std::string(bytes.begin(), bytes.end()), out, error);
}

bool WriteStartDrawsFile(const std::filesystem::path& path, const StartDraws& draws) {
  const std::string text = StartDrawsText(draws);
  return os::WriteFileAtomic(path, text.data(), text.size());
}

}  // namespace gfx
