/** @file textures.cpp  Start textures, train body textures and the OpenGL work handed from the tick to the paint. */
#include <GL/gl.h>

#include <algorithm>

#include "persist/Connector.h"
#include "persist/IOException.h"
#include "shell/MainCanvas.h"
#include "view3d/BMP.h"
#include "view3d/Put3D.h"
#include "world/Building.h"

namespace {

// The order is fixed by its users: the index is also the slot in m_isBMP and m_texMain, where
// createModel takes 0–3 and setPrimitiveBuilding takes 4.
const char* const kStartTextures[6] = {"road_h.bmp", "road_l.bmp",   "road_t.bmp",
                                       "road_c.bmp", "platform.bmp", "map.bmp"};

/// The base image of a train type: 0 t_110, 1–2 t_205, 3 and above t_E231.
const char* trainBase(int type) { return type == 0 ? "t_110.bmp" : type <= 2 ? "t_205.bmp" : "t_E231.bmp"; }

/// Stream slot of a train type's base image (6–8).
int trainSlot(int type) { return type == 0 ? 6 : type <= 2 ? 7 : 8; }

/// The palette entries a type sets: (entry, colour) with −1 for the train's own colour.
struct Entry {
  int n;
  int32_t c;
};
// Entries not listed keep the colour of the base image. Type 1, for example, puts the train's
// colour into entries 1 and 4 and a fixed green into 2 and 3.
std::vector<Entry> trainEntries(int type) {
  switch (type) {
    case 0:
      return {{1, -1}, {2, -1}, {3, -1}};
    case 1:
      return {{1, -1}, {2, 0x80C241}, {3, 0x80C241}, {4, -1}};
    case 2:
      return {{1, -1}, {2, -1}, {3, -1}};
    case 3:
      return {{1, -1}, {2, -1}, {3, 0xFFFFFF}, {4, 0xFFFFFF}, {5, 0xFFFFFF}, {6, 0xFFFFEE}};
    default:
      return {{2, -1}, {4, -1}, {5, 0x111111}};
  }
}

}  // namespace

const char* MainCanvas::trainBaseImage(int type) { return trainBase(type); }
const char* MainCanvas::startTextureName(int i) { return i >= 0 && i < 6 ? kStartTextures[i] : ""; }

void MainCanvas::readBMP() {
  for (int i = 0; i < 6; i++)
    m_isBMP[i] = Connector::openInputStream(J_String((std::string("resource:///") + kStartTextures[i]).c_str()));
}

// Each image is handled on its own: one that fails leaves its slot null and the loop goes on, so
// users of m_texMain must accept null.
void MainCanvas::readTexture() {
  readBMP();
  for (int i = 0; i < 6; i++) {
    try {
      m_texMain[i] = Object3D::createInstance(&m_isBMP[i]);
    } catch (const IOException&) {
      m_texMain[i].reset();
    }
    // Outside the try, so the stream is released whether or not the image could be used.
    m_isBMP[i].close();
    m_isBMP[i] = InputStream();
  }
}

void MainCanvas::createTrainClr(int type, int32_t color) {
  // Key and null texture are pushed together before any loading, which keeps the two vectors index
  // for index in step. Type 3 with colour 0x123456 gives key 0x03123456. After a failure the key
  // stays with a null texture, so the image is not tried again.
  m_iaTrainClr.push_back(color | (type << 24));
  m_texTrain.push_back(nullptr);
  const int slot = trainSlot(type);
  InputStream& is = m_isBMP[slot];
  is = Connector::openInputStream(J_String((std::string("resource:///") + trainBase(type)).c_str()));
  try {
    // At most the first 32 768 bytes are read; a base image whose rows lie beyond them is refused.
    ByteArray head(32768);
    // read can report a negative count at the end of a stream; it is raised to 0 below to give a
    // valid length.
    const int n = is.read(head);
    BMP bmp(ByteArray(head.data(), std::max(n, 0)));
    // The palette has to be changed before the stream is opened on m_sba, since the texture is
    // made from those bytes.
    for (const Entry& e : trainEntries(type)) bmp.setPalette(e.n, e.c < 0 ? color : e.c);
    InputStream bytes(bmp.m_sba);
    m_texTrain.back() = Object3D::createInstance(&bytes);
  } catch (const IOException&) {
    m_texTrain.back().reset();
  }
  is.close();
  is = InputStream();
}

// Makes the texture on first use and returns null for one that failed. The colour must fit in 24
// bits, or it would run into the type bits of the key.
std::shared_ptr<Texture> MainCanvas::getTrainTexture(int type, int32_t color) {
  const int32_t key = color | (type << 24);
  auto it = std::find(m_iaTrainClr.begin(), m_iaTrainClr.end(), key);
  if (it == m_iaTrainClr.end()) {
    createTrainClr(type, color);
    return m_texTrain.back();
  }
  return m_texTrain[static_cast<size_t>(it - m_iaTrainClr.begin())];
}

void MainCanvas::setPrimitiveTrainClr(int type, int32_t color) {
  std::shared_ptr<Texture> t = getTrainTexture(type, color);
  if (!t) return;
  // Type 0 uses body 0, types 1 and 2 use bodies 1–2, and higher types bodies 3–4. Types sharing a
  // body overwrite each other's texture, so the last call decides.
  const int first = type == 0 ? 0 : type <= 2 ? 1 : 3;
  const int last = type == 0 ? 0 : first + 1;
  for (int k = first; k <= last; k++)
    if (m_praTrain[k]) m_praTrain[k]->setTexture(*t);
}

// ---------------------------------------------------------------- work handed to the paint

void MainCanvas::create3DResources() {
  Put3D::init(800, 0, false);
  std::lock_guard<std::mutex> lock(m_glReq.mutex);
  m_glReq.resources = true;
  m_glReq.pending = true;
}

void MainCanvas::requestPrimitiveBuilding(bool normals) {
  // Set at once, ahead of the build itself, because setNormal compares against the wanted state.
  m_bBuNorWant = normals;
  std::lock_guard<std::mutex> lock(m_glReq.mutex);
  // A single value, not a queue: −1 means no request, and a later request replaces an earlier one
  // that has not been carried out.
  m_glReq.building = normals ? 1 : 0;
  m_glReq.pending = true;
}

void MainCanvas::requestDropLists() {
  std::lock_guard<std::mutex> lock(m_glReq.mutex);
  m_glReq.lists = true;
  m_glReq.pending = true;
}

void MainCanvas::requestTrainClr(int type, int32_t color) {
  std::lock_guard<std::mutex> lock(m_glReq.mutex);
  m_glReq.trainKeys.push_back(color | (type << 24));
  m_glReq.pending = true;
}

void MainCanvas::execGLRequests() {
  // Tested without the mutex, so a paint with nothing to do takes no lock.
  if (!m_glReq.pending.load()) return;
  bool resources, lists;
  int building;
  std::vector<int32_t> keys;
  {
    // The requests are moved to locals and the lock is released before the slow work. Since
    // pending is cleared under the same lock, a request posted during that work sets it again and
    // is served by the next call.
    std::lock_guard<std::mutex> lock(m_glReq.mutex);
    resources = m_glReq.resources;
    lists = m_glReq.lists;
    building = m_glReq.building;
    keys.swap(m_glReq.trainKeys);
    m_glReq.resources = false;
    m_glReq.lists = false;
    m_glReq.building = -1;
    m_glReq.pending = false;
  }
  // Textures come first because setPrimitiveBuilding reads m_texMain.
  if (resources) readTexture();
  if (lists) {
    // A name is zeroed once deleted, as 0 means no list and prevents a second deletion.
    for (uint32_t& name : m_uiaGroundP_DL)
      if (name) glDeleteLists(name, 1), name = 0;
    for (uint32_t& name : Building::m_uiDL)
      if (name) glDeleteLists(name, 1), name = 0;
  }
  // Models made before the textures existed get them now.
  if (building >= 0)
    setPrimitiveBuilding(building == 1);
  else if (resources && m_prPlatform)
    setPrimitiveBuilding(m_bBuNorNow);
  // Undoes the packing: 0x03123456 gives type 3 and colour 0x123456. A key queued twice is created
  // once, because createTrainClr records it even on failure.
  for (int32_t key : keys) {
    const int type = (key >> 24) & 0x7F;
    const int32_t color = key & 0xFFFFFF;
    if (std::find(m_iaTrainClr.begin(), m_iaTrainClr.end(), key) == m_iaTrainClr.end()) createTrainClr(type, color);
  }
}
