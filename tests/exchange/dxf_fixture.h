/** @file dxf_fixture.h  Small DXF texts for the exchange tests, and a scratch folder for their files. */
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

/// Group-code pairs as DXF text ("  0\nSECTION\n" …).
inline std::string dxfPairs(const std::vector<std::pair<int, std::string>>& pairs) {
  std::string s;
  for (const auto& [code, value] : pairs) s += std::to_string(code) + "\n" + value + "\n";
  return s;
}

/// A whole drawing: a header with the given variables, then the entities, then EOF.
inline std::string dxfDrawing(const std::vector<std::pair<int, std::string>>& header,
                              const std::vector<std::pair<int, std::string>>& entities) {
  std::string s = dxfPairs({{0, "SECTION"}, {2, "HEADER"}});
  s += dxfPairs(header);
  s += dxfPairs({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  s += dxfPairs(entities);
  s += dxfPairs({{0, "ENDSEC"}, {0, "EOF"}});
  return s;
}

/// A LINE on layer from (x1, y1, z1) to (x2, y2, z2) in drawing units, with an ENSEN class when cls ≥ 0.
inline std::vector<std::pair<int, std::string>> dxfLine(const std::string& layer, double x1, double y1, double z1,
                                                        double x2, double y2, double z2, int cls = -1) {
  auto n = [](double v) {
    std::string s = std::to_string(v);
    return s;
  };
  std::vector<std::pair<int, std::string>> e{{0, "LINE"}, {8, layer}, {10, n(x1)}, {20, n(y1)}, {30, n(z1)},
                                             {11, n(x2)}, {21, n(y2)}, {31, n(z2)}};
  if (cls >= 0) {
    e.push_back({1001, "ENSEN"});
    e.push_back({1070, std::to_string(cls)});
  }
  return e;
}

/// Concatenation of pair lists.
inline std::vector<std::pair<int, std::string>> operator+(std::vector<std::pair<int, std::string>> a,
                                                          const std::vector<std::pair<int, std::string>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// A fresh folder under the system's temporary folder, removed with its owner.
class ScratchDir {
 public:
  ScratchDir() {
    std::string t = (std::filesystem::temp_directory_path() / "ensen-exchange-XXXXXX").string();
    m_path = mkdtemp(t.data()) ? t : "";
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return m_path; }
  /// Writes a file of the folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    std::string p = m_path + "/" + name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

 private:
  std::string m_path;
};

/// The whole file.
inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
