/** @file plugin.cpp  Fuzz target: a plug-in folder of a list, a description, its integer files and a texture. */
#include <fuzzer/FuzzedDataProvider.h>

#include <fstream>
#include <string>

#include "shell/MainCanvas.h"
#include "support/fuzz_support.h"
#include "world/Building.h"

namespace {

void put(const char* name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A primitive list is whole faces with two texture coordinates per vertex.
bool whole(const PluginPrimitive& p) {
  size_t per = static_cast<size_t>(3 * p.vertexCount);
  return p.vertices.size() % per == 0 && p.texcoords.size() * 3 == p.vertices.size() * 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::enterScratchDir();
  static MainCanvas* mc = new MainCanvas();
  fuzz::clearScratchDir();
  FuzzedDataProvider in(data, size);
  // The list names the description m.ini (and whatever else the input says); the description's files
  // are p.txt, c.txt, l.txt and t.img unless it names others.
  put("list.txt", in.ConsumeRandomLengthString(256));
  put("m.ini", in.ConsumeRandomLengthString(1024));
  put("p.txt", in.ConsumeRandomLengthString(2048));
  put("c.txt", in.ConsumeRandomLengthString(2048));
  put("l.txt", in.ConsumeRandomLengthString(512));
  put("t.img", in.ConsumeRemainingBytesAsString());
  mc->loadPlugin(dir);
  FUZZ_CHECK(mc->m_iMPCnt >= 0 && mc->m_iMPCnt <= MainCanvas::MAX_PLUGIN);
  size_t n = static_cast<size_t>(mc->m_iMPCnt);
  FUZZ_CHECK(mc->m_modelPlugin.size() == n && mc->m_texPlugin.size() == n && mc->m_iMPHL.size() == n &&
             mc->m_iMPOL.size() == n && Building::m_aModelLv.size() == n);
  for (size_t i = 0; i < n; i++) {
    const PluginModel& m = mc->m_modelPlugin[i];
    FUZZ_CHECK(whole(m.triN) && whole(m.triP) && whole(m.quadN) && whole(m.quadP));
    FUZZ_CHECK(m.triangles() + m.quads() > 0);
    FUZZ_CHECK(m.transparent.empty() || m.transparent.size() == 3);
    FUZZ_CHECK(m.change.empty() || m.change.size() == 6);
    const PluginTexture& t = mc->m_texPlugin[i];
    FUZZ_CHECK(t.pixels.size() == static_cast<size_t>(t.w) * static_cast<size_t>(t.h));
    FUZZ_CHECK(t.w <= 4096 && t.h <= 4096);
  }
  return 0;
}
