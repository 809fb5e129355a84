/*
 * Turns effect text into an EffectDesc in a single forward read, followed by two walks over the
 * result. ParseEffectText checks the buffer and cuts it at the first zero byte, then a Reader
 * takes one line at a time and hands its words to the handler for the first word. Names that may
 * be declared further down, the stages of a pass and the libraries a shader includes, are resolved
 * once the last line is read. The handlers share the current line, its number and the output; a
 * false return from one ends the read, and the output is then emptied.
 */
#include "platform/d3dx/effect_format.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/d3dx/limits.h"

namespace d3dx {
namespace {

// A carriage return counts as a blank, so files with Windows line ends read the same. The newline
// is stripped at the back only, which ExpandIncludes needs because its lines keep theirs.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// The words are views into the text behind s and last only as long as it does. Runs of blanks give
// no empty words, so a line that is not empty after Trim yields at least one; Run relies on that
// when it reads w[0].
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Plain ASCII ranges keep the result independent of the locale. "x2" and "_a" pass, "2x" and the
// empty string do not.
bool IsIdentifier(std::string_view s) {
  if (s.empty() || s.size() > kMaxEffectNameLength) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!alpha && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

bool TypeFromWord(std::string_view w, EffectValueType* t) {
  static const struct {
    const char* word;
    EffectValueType type;
  } kTypes[] = {{"int", EffectValueType::Int},       {"float", EffectValueType::Float},
                {"float2", EffectValueType::Float2}, {"float3", EffectValueType::Float3},
                {"float4", EffectValueType::Float4}, {"float4x4", EffectValueType::Float4x4}};
  for (const auto& e : kTypes)
    if (w == e.word) {
      *t = e.type;
      return true;
    }
  return false;
}

class Reader {
 public:
  Reader(std::string_view text, EffectDesc* out, std::string* error) : m_text(text), m_out(out), m_error(error) {}

  bool Run() {
    // The first line must match exactly apart from blanks around it, so no comment or empty line
    // may stand before it.
    if (!NextLine() || Trim(m_line) != "tevora-effect 1") return Fail("not a version 1 effect file");
    while (NextLine()) {
      const std::string_view line = Trim(m_line);
      // Only lines between statements get here. Shader reads its body lines itself, so GLSL lines
      // that start with '#' are kept as source and not dropped as comments.
      if (line.empty() || line.front() == '#') continue;
      const auto w = Words(line);
      bool ok = false;
      if (w[0] == "param") ok = Param(w);
      else if (w[0] == "texture") ok = Texture(w);
      else if (w[0] == "technique") ok = Technique(w);
      else if (w[0] == "pass") ok = Pass(w);
      else if (w[0] == "shader") ok = Shader(w);
      else ok = Fail("unknown statement '" + std::string(w[0]) + "'");
      if (!ok) return false;
    }
    return ResolvePasses() && ExpandIncludes();
  }

 private:
  bool NextLine() {
    if (m_pos >= m_text.size()) return false;
    const size_t end = m_text.find('\n', m_pos);
    const size_t stop = end == std::string_view::npos ? m_text.size() : end;
    m_line = m_text.substr(m_pos, stop - m_pos);
    // One past the newline. After a last line without a newline this is one beyond the size, which
    // the check at the top also takes as the end.
    m_pos = stop + 1;
    ++m_lineNo;
    return true;
  }

  bool Fail(const std::string& message) {
    if (m_error) *m_error = "line " + std::to_string(m_lineNo) + ": " + message;
    return false;
  }

  // Textures are parameters too, so one search covers both kinds and a name stands for one thing
  // in the stage text.
  bool NameIsNew(std::string_view name) const {
    for (const auto& p : m_out->params)
      if (p.name == name) return false;
    return true;
  }

  // Taken by value because "static" is cut out of the list; type, name and '=' then have the same
  // indices with or without it.
  bool Param(std::vector<std::string_view> w) {
    EffectParamDesc p;
    if (w.size() > 1 && w[1] == "static") {
      p.isSwitch = true;
      w.erase(w.begin() + 1);
    }
    if (w.size() < 3) return Fail("param needs a type and a name");
    if (!TypeFromWord(w[1], &p.type)) return Fail("unknown type '" + std::string(w[1]) + "'");
    std::string_view name = w[2];
    const size_t open = name.find('[');
    if (open != std::string_view::npos) {
      if (name.back() != ']') return Fail("bad array length");
      // The last character is ']' and lies after '[', so the length cannot go below zero. For
      // "c[16]" open is 1 and the size 5, which gives 2 characters from index 2: "16".
      const std::string digits(name.substr(open + 1, name.size() - open - 2));
      char* end = nullptr;
      errno = 0;
      const unsigned long n = std::strtoul(digits.c_str(), &end, 10);
      // strtoul reports overflow through errno, hence the reset before the call, and end shows
      // trailing characters as in "4x". Zero is refused because a count of 0 stands for "not an
      // array"; "c[1]" stays an array of one.
      if (digits.empty() || *end != '\0' || errno != 0 || n == 0 || n > kMaxEffectArrayLength)
        return Fail("bad array length");
      p.count = static_cast<std::uint32_t>(n);
      name = name.substr(0, open);
    }
    if (p.isSwitch && (p.type != EffectValueType::Int || p.count != 0))
      return Fail("a static parameter is a single int");
    if (!IsIdentifier(name)) return Fail("bad parameter name");
    if (!NameIsNew(name)) return Fail("parameter '" + std::string(name) + "' declared twice");
    p.name = std::string(name);
    if (w.size() > 3) {
      if (w[3] != "=") return Fail("expected '=' before the default values");
      // The count of packed numbers the parameter can hold: float3 v[4] takes up to 3 * 4 = 12, a
      // plain float4x4 16. A shorter list is accepted.
      const size_t limit = EffectTypeComponents(p.type) * (p.count ? p.count : 1);
      for (size_t i = 4; i < w.size(); ++i) {
        if (p.defaults.size() >= limit) return Fail("too many default values");
        const std::string number(w[i]);
        char* end = nullptr;
        const float v = std::strtof(number.c_str(), &end);
        if (*end != '\0') return Fail("bad number '" + number + "'");
        p.defaults.push_back(v);
      }
    }
    return AddParam(std::move(p));
  }

  bool AddParam(EffectParamDesc p) {
    // Values and textures count against the same limit, since both end up in params.
    if (m_out->params.size() >= kMaxEffectParams) return Fail("too many parameters");
    m_out->params.push_back(std::move(p));
    return true;
  }

  bool Texture(const std::vector<std::string_view>& w) {
    if (w.size() != 4) return Fail("texture needs a name, a filter and an addressing mode");
    if (!IsIdentifier(w[1])) return Fail("bad texture name");
    if (!NameIsNew(w[1])) return Fail("parameter '" + std::string(w[1]) + "' declared twice");
    EffectParamDesc p;
    p.name = std::string(w[1]);
    p.type = EffectValueType::Texture;
    if (w[2] == "point") p.filter = 1;
    else if (w[2] == "linear") p.filter = 2;
    else return Fail("unknown filter '" + std::string(w[2]) + "'");
    if (w[3] == "wrap") p.address = 1;
    else if (w[3] == "mirror") p.address = 2;
    else if (w[3] == "clamp") p.address = 3;
    else if (w[3] == "border") p.address = 4;
    else return Fail("unknown addressing '" + std::string(w[3]) + "'");
    // Textures have a second, separate limit on top of the one in AddParam.
    size_t textures = 0;
    for (const auto& q : m_out->params) textures += q.type == EffectValueType::Texture;
    if (textures >= kMaxEffectTextures) return Fail("too many textures");
    return AddParam(std::move(p));
  }

  bool Technique(const std::vector<std::string_view>& w) {
    if (w.size() != 2 || !IsIdentifier(w[1])) return Fail("technique needs a name");
    for (const auto& t : m_out->techniques)
      if (t.name == w[1]) return Fail("technique '" + std::string(w[1]) + "' declared twice");
    if (m_out->techniques.size() >= kMaxEffectTechniques) return Fail("too many techniques");
    m_out->techniques.push_back({std::string(w[1]), {}});
    return true;
  }

  bool Pass(const std::vector<std::string_view>& w) {
    // A pass belongs to the technique declared last, so there has to be one.
    if (m_out->techniques.empty()) return Fail("pass outside a technique");
    if (w.size() != 4 || !IsIdentifier(w[1])) return Fail("pass needs a name and two stage names");
    for (int i = 2; i < 4; ++i)
      if (w[i] != "-" && !IsIdentifier(w[i])) return Fail("bad stage name '" + std::string(w[i]) + "'");
    auto& passes = m_out->techniques.back().passes;
    if (passes.size() >= kMaxEffectPasses) return Fail("too many passes");
    passes.push_back({std::string(w[1]), -1, -1});
    // Grows in step with the passes. Since passes are only added to the last technique, walking
    // techniques and their passes in order later meets these entries in the same order.
    m_pending.push_back({m_lineNo, std::string(w[2]), std::string(w[3])});
    return true;
  }

  bool Shader(const std::vector<std::string_view>& w) {
    const bool common = w.size() == 2 && w[1] == "common";
    const bool stage =
        w.size() == 3 && (w[1] == "vertex" || w[1] == "pixel" || w[1] == "library") && IsIdentifier(w[2]);
    if (!common && !stage) return Fail("shader needs 'common', or 'vertex', 'pixel' or 'library' and a name");
    const bool library = stage && w[1] == "library";
    if (stage) {
      // Vertex and pixel shaders share one list and so cannot share a name, while a library may
      // carry the name of a stage.
      for (const auto& s : library ? m_libraries : m_out->shaders)
        if (s.name == w[2]) return Fail("shader '" + std::string(w[2]) + "' declared twice");
      if (m_out->shaders.size() + m_libraries.size() >= kMaxEffectShaders) return Fail("too many shaders");
    }
    const size_t startLine = m_lineNo;
    std::string body;
    bool closed = false;
    while (NextLine()) {
      // Any body line that holds nothing but "end" closes the shader, whatever its indentation.
      if (Trim(m_line) == "end") {
        closed = true;
        break;
      }
      body.append(m_line);
      body.push_back('\n');
    }
    if (!closed) {
      // By now the number is that of the last line of the file; the message should point at the
      // statement left open.
      m_lineNo = startLine;
      return Fail("shader without 'end'");
    }
    // Several common blocks add up in file order.
    if (common) m_out->common += body;
    else if (library) m_libraries.push_back({std::string(w[2]), false, std::move(body)});
    else m_out->shaders.push_back({std::string(w[2]), w[1] == "vertex", std::move(body)});
    return true;
  }

  // Replaces each "#include <library>" line of a stage by the library's text
  // (libraries do not include others).
  bool ExpandIncludes() {
    for (auto& shader : m_out->shaders) {
      std::string out;
      std::string_view src = shader.source;
      while (!src.empty()) {
        const size_t end = src.find('\n');
        // The slice keeps its newline, so lines that are not includes are copied unchanged. The
        // inserted library text goes straight to the output and is not searched for further
        // includes.
        const std::string_view line = src.substr(0, end == std::string_view::npos ? src.size() : end + 1);
        src.remove_prefix(line.size());
        const auto w = Words(Trim(line));
        if (w.size() == 2 && w[0] == "#include") {
          const EffectShaderDesc* lib = nullptr;
          for (const auto& l : m_libraries)
            if (l.name == w[1]) lib = &l;
          if (!lib) return FailPlain("shader '" + shader.name + "': no library '" + std::string(w[1]) + "'");
          out += lib->source;
        } else {
          out.append(line);
        }
      }
      shader.source = std::move(out);
    }
    return true;
  }

  // For errors found after the read, when m_lineNo no longer belongs to the text at fault.
  bool FailPlain(const std::string& message) {
    if (m_error) *m_error = message;
    return false;
  }

  // The kind has to match as well as the name: a pixel shader named in the vertex place of a pass
  // counts as missing.
  int FindShader(const std::string& name, bool vertex) const {
    for (size_t i = 0; i < m_out->shaders.size(); ++i)
      if (m_out->shaders[i].name == name && m_out->shaders[i].vertex == vertex) return static_cast<int>(i);
    return -1;
  }

  // Stage names may refer to shaders declared further down, so they are looked
  // up once the whole file is read.
  bool ResolvePasses() {
    size_t k = 0;
    for (auto& t : m_out->techniques)
      for (auto& p : t.passes) {
        const Pending& pending = m_pending[k++];
        // Puts back the line of the pass, so that Fail reports that line and not the end of the
        // file.
        m_lineNo = pending.line;
        // "-" skips the lookup and leaves the index at -1, the mark for the fixed-function stage.
        // A failed lookup gives -1 too, but ends the read.
        if (pending.vertex != "-" && (p.vertexShader = FindShader(pending.vertex, true)) < 0)
          return Fail("no vertex shader '" + pending.vertex + "'");
        if (pending.pixel != "-" && (p.pixelShader = FindShader(pending.pixel, false)) < 0)
          return Fail("no pixel shader '" + pending.pixel + "'");
      }
    return true;
  }

  // The stage names of one pass as written, with the line they came from.
  struct Pending {
    size_t line;
    std::string vertex, pixel;
  };

  std::string_view m_text;
  EffectDesc* m_out;
  std::string* m_error;
  std::string_view m_line;
  size_t m_pos = 0;
  size_t m_lineNo = 0;
  std::vector<Pending> m_pending;
  // Kept here and not in the EffectDesc: once ExpandIncludes has copied their text into the
  // stages, nothing else needs them.
  std::vector<EffectShaderDesc> m_libraries;
};

}  // namespace

std::uint32_t EffectTypeComponents(EffectValueType type) {
  switch (type) {
    case EffectValueType::Int:
    case EffectValueType::Float: return 1;
    case EffectValueType::Float2: return 2;
    case EffectValueType::Float3: return 3;
    case EffectValueType::Float4: return 4;
    case EffectValueType::Float4x4: return 16;
    // Textures have no components.
    default: return 0;
  }
}

bool ParseEffectText(const char* text, std::size_t size, EffectDesc* out, std::string* error) {
  if (!out) return false;
  *out = EffectDesc{};
  if (!text || size == 0) {
    if (error) *error = "empty effect file";
    return false;
  }
  if (size > kMaxEffectFileBytes) {
    if (error) *error = "effect file too large";
    return false;
  }
  // The loader hands over zero-padded buffers; the text ends at the first zero byte.
  std::string_view view(text, size);
  const size_t zero = view.find('\0');
  if (zero != std::string_view::npos) view = view.substr(0, zero);
  // The reader works on views into the caller's buffer, but what goes into *out is copied into
  // strings, so the result does not depend on the buffer afterwards.
  Reader reader(view, out, error);
  if (reader.Run()) return true;
  *out = EffectDesc{};
  return false;
}

}  // namespace d3dx
