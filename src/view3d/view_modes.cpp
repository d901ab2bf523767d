/** @file view_modes.cpp  View modes and their switches, cameras, daylight, riding views and car driving. */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "railway/Train.h"
#include "railway/Train_rs.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"
#include "world/Map.h"
#include "world/Traveler.h"

namespace {

constexpr double DEG = 3.14159265358979323846 / 180.0;
/// One full turn of the accumulated drive turn (50 000 a degree).
constexpr int64_t DRIVE_TURN = 360LL * 50000;

// The remainder of a negative number is negative in C++, hence the added turn: −30 gives −30, then
// 330.
int wrap360(int a) { return ((a % 360) + 360) % 360; }

/// 2^(time-scale code − 1): 32 at 1/32, 1 at 1/1.
int timeScaleFactor(int code) { return 1 << std::clamp(code - 1, 0, 5); }

}  // namespace

// ===================================================================== modes

void MainCanvas::change3D() {
  // 1. a riding view that is showing is left (a cab view only suspended), then the mode advances
  bool advance = true;
  // The sign carries the state: positive is showing, negative is suspended, and the size remembers
  // which cab. Riding runs in mode 4, so this press goes on to mode 0; when later presses reach
  // mode 4 again, the branch below restores the same cab.
  if (m_iTrainView > 0) {
    m_iTrainView = -m_iTrainView;
  } else if (m_bTravelerView || m_bCarView) {
    // The locks are left set, and they are what brings these views back in mode 4.
    m_bTravelerView = m_bCarView = 0;
  } else if ((m_sba[5] & 7) == 4 && (m_bTrainLock || m_bTravelerLock || m_bCarLock)) {
    // 2. in the perspective view a held lock gets its view back; the mode stays
    if (m_bTrainLock && m_iTrainView < 0) {
      startTrainView(-m_iTrainView);
      advance = false;
    } else if (m_bTravelerLock) {
      startTravelerView();
      advance = false;
    } else if (m_bCarLock) {
      startCarView();
      advance = false;
    }
  }
  m_bRepaint = true;
  if (!advance) return;
  // 3. 0 → 1 → 2 → 4 → 0, 3 → 4
  switch (m_sba[5] & 7) {
    // The mask drops bit 8, which enterMode4 sets beside the mode, so a riding view advances like
    // plain mode 4.
    case 0:
      to2D();
      break;
    case 1:
      toQV2();
      break;
    case 2:
    case 3:
      to3D();
      break;
    default:
      to2DH();
      break;
  }
}

// Puts the view centre on the origin corner of the current cell: row 12 with a cell size of 100
// gives 1200. Unlike to2D it leaves m_sdwa[13] and m_sdwa[14] alone.
void MainCanvas::to2DH() {
  m_sba[5] = 0;
  m_sdwa[15] = m_swa[4] * Map::m_ms;
  m_sdwa[16] = m_swa[5] * Map::m_ms;
  syncFineCentre();
  m_bRepaint = true;
}

void MainCanvas::to2D() {
  m_sba[5] = 1;
  m_sdwa[15] = m_sdwa[13] = m_swa[4] * Map::m_ms;
  m_sdwa[16] = m_sdwa[14] = m_swa[5] * Map::m_ms;
  syncFineCentre();
  m_bRepaint = true;
}

void MainCanvas::toQV2() {
  setNormal(false);
  m_sba[5] = 2;
  // Snaps the direction to the nearest multiple of 45: 67 becomes 45, 68 becomes 90, and 350
  // becomes 360, which the remainder turns into 0.
  m_swa[3] = static_cast<int16_t>((m_swa[3] + 22) / 45 * 45 % 360);
  m_iVA = 8000;
  m_bRepaint = true;
}

void MainCanvas::to3D() {
  setNormal(true);
  m_sba[5] = 4;
  // Scales the current value instead of setting one: the 8000 left by toQV2 becomes 10666.
  // getCamera3D divides the height by 96 but the horizontal offset by 80 in mode 4, which takes
  // back part of this.
  m_iVA = m_iVA * 4 / 3;
  m_bRepaint = true;
}

// Returns true when a rebuild was requested. The test is against the wanted state, not the built
// one, so repeated calls before the next paint do not queue the work again.
bool MainCanvas::setNormal(bool normals) {
  // The paint carries the rebuild out before it draws; until then the request stands for the models.
  if (normals == m_bBuNorWant) return false;
  m_bBuNorWant = normals;
  requestPrimitiveBuilding(normals);
  clearGroundID();
  clearDisplayList();
  return true;
}

// eye becomes the height added to the seat or ground position, and turn the angle added to the
// heading. With m_iVA at 8000, the look target of a riding view on the level lies 8000 / 10 − 750
// = 50 below the eye at a distance of 1000, a slight downward gaze.
void MainCanvas::enterMode4(int eye, int turn) {
  setNormal(true);
  m_sba[5] = 4 | 8;
  m_iVA = 8000;
  m_iVV = eye;
  m_iVH = 0;
  m_iVR = turn;
  m_bRepaint = true;
}

// ===================================================================== riding views

void MainCanvas::startTrainView(int view) {
  if (view == 0) view = 1;
  m_bTrainLock = 1;
  m_iTrainView = view;
  // View 2 turns by 180 degrees because getCabSeat reports the car's forward direction for both
  // cabs, while the rear cab looks backwards.
  enterMode4(27, (view - 1) * 180);
}

void MainCanvas::startTravelerView() {
  m_bTravelerLock = 1;
  m_bTravelerView = 1;
  enterMode4(15, 0);
}

void MainCanvas::startCarView() {
  m_bCarLock = 1;
  m_bCarView = 1;
  enterMode4(12, 0);
}

// Gives up one thing per call: driving first, then the train lock, the traveler lock and the car
// lock. Each case returns to its own command menu, so a second lock stays until the next call.
void MainCanvas::leaveRidingView() {
  // Taken before the flags are cleared below; line order matters because the mode change depends
  // on it.
  const bool viewing = m_iTrainView > 0 || m_bTravelerView || m_bCarView;
  m_bRepaint = true;
  if (m_bDrive) {
    m_bDrive = 0;
    m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
    returnToCmdMenu();
    return;
  }
  // Only a view that was showing changes the mode; a suspended one leaves the present mode alone.
  // From 3 the next change3D goes to 4.
  if (viewing) m_sba[5] = 3;
  m_iTrainView = 0;
  m_bTravelerView = m_bCarView = 0;
  if (m_bTrainLock) {
    m_bTrainLock = 0;
    // The train may have ceased to be valid while it was locked; then there is nothing to command
    // and the point cursor comes back.
    if (Train::isValid(m_iTrainIdx)) {
      m_bTrainCmd = 1;
      m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
      putTrainPrm();
    } else {
      m_bCursorR = 1;
    }
    return;
  }
  if (m_bTravelerLock) {
    m_bTravelerLock = 0;
    m_bTravelerCmd = 1;
    m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
    return;
  }
  if (m_bCarLock) {
    m_bCarLock = 0;
    m_bCarCmd = 1;
    m_sba[2] = static_cast<int8_t>(m_sba[2] | 2);
  }
}

void MainCanvas::lookAround3D() {
  if (!(m_iTrainView > 0 || m_bTravelerView || m_bCarView)) return;
  // The first tick of a press stores the mouse position and the view. Later ticks work from these
  // stored values, not from the previous tick, so the divisions by 4 do not add up rounding
  // losses.
  if (m_iMouseL == 1) {
    m_iLookX = m_iMouseX, m_iLookY = m_iMouseY, m_iLookVR = m_iVR, m_iLookVV = m_iVV;
    return;
  }
  if (m_iMouseL <= 1) return;
  // Dragging 40 to the right turns by −10 degrees, so a start at 5 ends at 355. Dragging up raises
  // m_iVV, the eye height, which is kept at 2 or more.
  const int vr = wrap360(m_iLookVR - (m_iMouseX - m_iLookX) / 4);
  const int vv = std::max(2, m_iLookVV + (m_iLookY - m_iMouseY) / 4);
  if (vr != m_iVR || vv != m_iVV) {
    m_iVR = vr, m_iVV = vv;
    m_bRepaint = true;
  }
}

/// ロック follows the car (the view centre: no road vehicle exists), 前面展望 looks from it; cancel goes back
/// to the point cursor.
void MainCanvas::checkCarCmdKey(int /*ms*/) {
  const int r = checkWndKey(m_iWndCarCmd);
  if (r == 0) return;
  m_bRepaint = true;
  m_bCarCmd = 0;
  m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
  if (r == 1) {
    // Sets the lock without opening the view; change3D opens it when pressed in mode 4.
    m_bCarLock = 1;
  } else if (r == 2) {
    startCarView();
  } else {
    if (m_iMouseR > 0) m_bRightLatch = 1;
    m_bCarLock = 0;
    m_bCarView = 0;
    m_bCursorR = 1;
  }
}

// ===================================================================== car driving

void MainCanvas::startDrive() {
  const int ms = Map::m_ms;
  m_bDrive = 1;
  m_bCursorM = m_bCursorR = 0;
  // Passing m_iVV back in keeps the present eye height, which enterMode4 would otherwise replace.
  enterMode4(m_iVV, 0);
  // Starts in the middle of the cell, in thousandths of a map unit: row 12 with a cell size of 100
  // gives 1 200 000 + 50 000.
  m_la[15] = static_cast<int64_t>(m_swa[4]) * ms * 1000 + ms * 500;
  m_la[16] = static_cast<int64_t>(m_swa[5]) * ms * 1000 + ms * 500;
  m_sba[2] = static_cast<int8_t>(m_sba[2] & ~2);
  // Code 1 allows 4000, code 3 allows 16 000, and codes from 6 up 128 000.
  m_iDriveMaxSpeed = 4000 * timeScaleFactor(m_sba[17]);
  m_iDriveSpeed = m_iDriveHandle = m_iDriveAN = 0;
}

// Advances the car by n steps: first the turn, then the speed, then the position, and last the
// cursors and height that depend on the position.
void MainCanvas::moveDrive(int n) {
  if (!m_bDrive || n <= 0 || Map::m_ms <= 0) return;
  const int64_t k = timeScaleFactor(m_sba[17]);
  // A handle of 100 for one step adds 4000 at factor 1, which is 0.08 degrees, and 1000 at factor
  // 2. The product is formed in 64 bits.
  const int64_t turn = static_cast<int64_t>(m_iDriveHandle) * n * 40 / k / k;
  m_iDriveAN = static_cast<int32_t>((m_iDriveAN + turn % DRIVE_TURN) % DRIVE_TURN);
  int64_t v = m_iDriveSpeed;
  // The car accelerates while going straight or while still below 1000 × k; in a faster curve the
  // speed is held. The distance uses the mean of the old and new speed, so a start from 0 over one
  // step reaches 40 and travels at 20.
  if (m_iDriveHandle == 0 || m_iDriveSpeed < 1000 * k) {
    const int64_t before = m_iDriveSpeed;
    if (m_iDriveSpeed < m_iDriveMaxSpeed)
      m_iDriveSpeed = static_cast<int32_t>(std::min<int64_t>(before + int64_t{n} * 40, m_iDriveMaxSpeed));
    v = (before + m_iDriveSpeed) / 2;
  }
  // m_swa[3] is the direction from the view centre to the camera, so the car drives the opposite
  // way and the sine and cosine are subtracted below.
  const double h = (m_swa[3] + m_iDriveAN / 50000.0) * DEG;
  const double dist = static_cast<double>(n) * 40.0 * static_cast<double>(v) / (36.0 * static_cast<double>(k * k));
  const int64_t ms = Map::m_ms;
  // The lower limit of 0 for an empty map keeps the bounds of the clamp in order, as std::clamp
  // requires.
  const int64_t ymax = std::max<int64_t>(0, (Map::m_my - 1) * ms * 1000);
  const int64_t xmax = std::max<int64_t>(0, (Map::m_mx - 1) * ms * 1000);
  m_la[15] = std::clamp<int64_t>(m_la[15] - static_cast<int64_t>(std::sin(h) * dist), 0, ymax);
  m_la[16] = std::clamp<int64_t>(m_la[16] - static_cast<int64_t>(std::cos(h) * dist), 0, xmax);
  // The cell cursor, the 2D view centre and the point cursor follow the car.
  const int ry = static_cast<int>(m_la[15] / 1000), rx = static_cast<int>(m_la[16] / 1000);
  m_swa[4] = static_cast<int16_t>(std::clamp<int64_t>(ry / ms, 0, std::max(0, Map::m_my - 1)));
  m_swa[5] = static_cast<int16_t>(std::clamp<int64_t>(rx / ms, 0, std::max(0, Map::m_mx - 1)));
  m_sdwa[15] = m_sdwa[13] = ry;
  m_sdwa[16] = m_sdwa[14] = rx;
  m_la[17] = m_la[15];
  m_la[18] = m_la[16];
  const float gz = Map::getZ_RYX(ry, rx);
  // Where the map reports no ground, the last known height is kept.
  if (gz > Map::NO_GROUND) {
    m_sdwa[12] = static_cast<int32_t>(gz);
    m_lMCZ = static_cast<int64_t>(gz) * 1000;
  }
  m_bRepaint = true;
}

// ===================================================================== cameras

double MainCanvas::get3DPosY(int direction) { return std::sin(direction * DEG) * 13856; }
// With m_iVA at 8000, as toQV2 sets it, a horizontal distance of 13856 places the eye 30 degrees
// above the horizontal.
double MainCanvas::get3DPosX(int direction) { return std::cos(direction * DEG) * 13856; }
double MainCanvas::get3DVY(int direction) { return std::sin(direction * DEG); }
double MainCanvas::get3DVX(int direction) { return std::cos(direction * DEG); }

// Finds the seat from the two axle points of the first car, or for view 2 of the last car. On
// false the outputs must not be used, because they are left unset.
bool MainCanvas::getCabSeat(int ti, int view, double p[3], double& direction, double& pitch) {
  if (!Train::isArrange(ti)) return false;
  int c = Train::obj[ti].m_rs;
  if (c < 0) return false;
  if (view == 2)
    while (Train_rs::next(c) >= 0) c = Train_rs::next(c);
  const double f[3] = {static_cast<double>(Train_rs::m_ax[2 * c]), static_cast<double>(Train_rs::m_ay[2 * c]),
                       static_cast<double>(Train_rs::m_az[2 * c])};
  const double r[3] = {static_cast<double>(Train_rs::m_ax[2 * c + 1]), static_cast<double>(Train_rs::m_ay[2 * c + 1]),
                       static_cast<double>(Train_rs::m_az[2 * c + 1])};
  const double* from = view == 2 ? r : f;
  const double* to = view == 2 ? f : r;
  // Moves in from the end axle by 1/32 of the axle distance: 10 for axles 320 apart.
  for (int i = 0; i < 3; i++) p[i] = from[i] + (to[i] - from[i]) / 32.0;
  // Runs from rear to front axle in both views; atan2 yields −180 to 180, hence the added turn.
  direction = std::atan2(f[1] - r[1], f[0] - r[0]) / DEG;
  if (direction < 0) direction += 360;
  pitch = std::atan2(f[2] - r[2], std::hypot(f[0] - r[0], f[1] - r[1])) / DEG;
  return true;
}

MainCanvas::Camera3D MainCanvas::getCamera3D(int W, int H) {
  Camera3D c;
  const int mode = m_sba[5] & 7;
  // The shorter window side gets 120 × m_swa[2] and the longer one grows in proportion. With
  // m_swa[2] = 80, a 1600 × 800 window gives 19200 × 9600.
  int w = 120 * m_swa[2], h = w;
  if (W < H)
    h = static_cast<int>(static_cast<int64_t>(h) * H / std::max(1, W));
  else
    w = static_cast<int>(static_cast<int64_t>(w) * W / std::max(1, H));
  c.w = w, c.h = h;
  c.perspective = mode == 4;
  const bool riding = m_iTrainView > 0 || m_bTravelerView || m_bCarView;
  // Views from inside the scene need a closer near plane, or objects beside the eye would be cut
  // away.
  c.zNear = riding || m_bDrive || m_b3DView ? 40 : 250;
  c.zFar = 10000;
  const int dir = m_swa[3];
  auto look = [&](const double p[3], double a, double pitch) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    const double s = std::sin(a * DEG), co = std::cos(a * DEG);
    // m_iVH shifts the eye sideways, at right angles to the heading.
    c.eye[0] = p[0] + s * m_iVH;
    c.eye[1] = p[1] - co * m_iVH;
    c.eye[2] = p[2] + m_iVV;
    c.at[0] = c.eye[0] + co * 1000;
    c.at[1] = c.eye[1] + s * 1000;
    c.at[2] = c.eye[2] - m_iVA / 10.0 + 750 + std::sin(pitch * DEG) * 1000;
  };
  double seat[3], carDir, pitch;
  // If the train has no seat to offer, the code falls through to the cameras below instead of
  // failing.
  if (mode == 4 && m_iTrainView > 0 && getCabSeat(m_iTrainIdx, m_iTrainView, seat, carDir, pitch)) {
    look(seat, carDir + m_iVR, pitch);
    return c;
  }
  if (mode == 4 && (m_bTravelerView || m_bCarView)) {
    // A traveler stands on the ground at its position; without one (and for the car, which has none)
    // the view centre at its height, looking the way the bird's-eye camera looks.
    double p[3] = {m_la[16] / 1000.0, m_la[15] / 1000.0, m_lMCZ / 1000.0};
    // dir points from the centre to the bird's-eye camera, so looking the same way as that camera
    // means adding half a turn.
    double a = dir + 180.0;
    const std::vector<int32_t> yx = m_bTravelerView ? Traveler::getRYX(m_iTravelerIdx) : std::vector<int32_t>();
    if (yx.size() >= 2) {
      // getRYX gives y before x, while the camera arrays hold x first.
      p[0] = yx[1], p[1] = yx[0];
      const float gz = Map::getZ_RYX(yx[0], yx[1]);
      if (gz > Map::NO_GROUND) p[2] = gz;
      a = Traveler::getAngle(m_iTravelerIdx);
    }
    look(p, a + m_iVR, 0.0);
    return c;
  }
  if (mode == 4 && m_bDrive) {
    const double x = m_la[16] / 1000.0, y = m_la[15] / 1000.0;
    const float gz = Map::getZ_RYX(static_cast<int>(y), static_cast<int>(x));
    // The same heading as in moveDrive plus the view turn; subtracting its cosine and sine below
    // looks along the direction of travel.
    const double a = dir + m_iVR + m_iDriveAN / 50000.0;
    const double s = std::sin(a * DEG), co = std::cos(a * DEG);
    c.eye[0] = x, c.eye[1] = y, c.eye[2] = (gz > Map::NO_GROUND ? gz : 0) + 15;
    const int ms = std::max(1, Map::m_ms);
    const int my = std::clamp(static_cast<int>(y) / ms, 0, std::max(0, Map::m_my - 1));
    const int mx = std::clamp(static_cast<int>(x) / ms, 0, std::max(0, Map::m_mx - 1));
    const double slope = Map::m_my > 0 ? Map::getZAngle(my, mx, static_cast<float>(s), static_cast<float>(co)) : 0.0;
    c.at[0] = x - co * 1000;
    c.at[1] = y - s * 1000;
    c.at[2] = c.eye[2] - m_iVA / 10.0 + 750 - 6 * slope;
    return c;
  }
  if (mode == 4 && m_b3DView) {
    // Here the eye stands at the view centre itself and looks away from dir, rising 100 over a
    // distance of 1000.
    c.eye[0] = m_la[16] / 1000.0, c.eye[1] = m_la[15] / 1000.0, c.eye[2] = m_lMCZ / 1000.0;
    c.at[0] = c.eye[0] - get3DVX(dir) * 1000;
    c.at[1] = c.eye[1] - get3DVY(dir) * 1000;
    c.at[2] = c.eye[2] + 100;
    return c;
  }
  // Bird's-eye: from direction `dir` of the view centre, at the camera distance.
  c.at[0] = m_la[16] / 1000.0, c.at[1] = m_la[15] / 1000.0, c.at[2] = m_lMCZ / 1000.0;
  double ox = get3DPosX(dir), oy = get3DPosY(dir), oz = m_iVA;
  // In perspective the zoom is done by distance. At m_swa[2] = 80 the horizontal offset is
  // unchanged and the height is cut to 5/6; in other modes the offset is fixed.
  if (mode == 4) ox = ox * m_swa[2] / 80, oy = oy * m_swa[2] / 80, oz = oz * m_swa[2] / 96;
  c.eye[0] = c.at[0] + ox, c.eye[1] = c.at[1] + oy, c.eye[2] = c.at[2] + oz;
  return c;
}

MainCanvas::Daylight3D MainCanvas::getDaylight3D(int64_t clock) {
  Daylight3D l;
  // The second remainder brings a negative clock into the day as well.
  const int64_t t = ((clock % 86400000) + 86400000) % 86400000;
  const int64_t d = 43200000 - t;
  // Falls from nine hours at noon to 0 at 3:00 and 21:00 and stays 0 through the night. At 6:00
  // three hours remain, which is 30 degrees and a sun of 0.5.
  const int64_t e = std::max<int64_t>(0, 32400000 - std::llabs(d));
  l.sun = std::sin(static_cast<double>(e) * 90.0 / 32400000.0 * DEG);
  // Evening covers the two hours on either side of 17:00, with mm running from 0 to 119.
  const int64_t m = std::llabs(61200000 - t), mm = m / 60000;
  const bool evening = m < 7200000;
  // The colour is 0xFFC387 at 17:00 and fades both ways to 0xFFFEFE at mm = 119, next to white, so
  // no jump shows and no channel overflows.
  l.color = evening ? static_cast<int32_t>(0xFFC387 + (mm / 2) * 256 + mm) : 0xFFFFFF;
  l.ambient = 1.5 + l.sun;
  l.directional = l.sun;
  l.vector[0] = -static_cast<double>(d) / 3600000.0, l.vector[1] = 2.0, l.vector[2] = -3.0;
  const double base = 0.8 * l.sun;
  l.sky[0] = base, l.sky[1] = base + 0.1, l.sky[2] = base + 0.2;
  if (evening) {
    // The red share peaks at 0.5 and the green at 0.25 at 17:00, both fading to almost nothing at
    // the ends of the evening.
    l.sky[0] += static_cast<double>(120 - mm) / 240.0;
    l.sky[1] += static_cast<double>(120 - mm) / 480.0;
  }
  return l;
}

// ===================================================================== the overview

int MainCanvas::checkCursorKeyS(int ms) {
  const int hy = getPutSizeY() / 2, hx = getPutSizeX() / 2;
  int my = m_swa[4], mx = m_swa[5];
  // A key moves by half the put size plus one and stops half a size from the edge. With a put size
  // of 20 on 64 rows, row 50 would go to 61 but is held at 54.
  if (m_sbaKey[0] & 3) my = std::min(my + hy + 1, Map::m_my - hy);
  if (m_sbaKey[1] & 3) my = std::max(my - hy - 1, hy);
  if (m_sbaKey[2] & 3) mx = std::max(mx - hx - 1, hx);
  if (m_sbaKey[3] & 3) mx = std::min(mx + hx + 1, Map::m_mx - hx);
  // On a map smaller than the put size the limits above can fall outside it, so the cell is
  // clamped once more.
  my = std::clamp(my, 0, std::max(0, Map::m_my - 1));
  mx = std::clamp(mx, 0, std::max(0, Map::m_mx - 1));
  if (my != m_swa[4] || mx != m_swa[5]) {
    m_swa[4] = static_cast<int16_t>(my);
    m_swa[5] = static_cast<int16_t>(mx);
    m_sdwa[13] = m_sdwa[15] = my * Map::m_ms;
    m_sdwa[14] = m_sdwa[16] = mx * Map::m_ms;
    m_la[15] = m_la[17] = static_cast<int64_t>(m_sdwa[13]) * 1000;
    m_la[16] = m_la[18] = static_cast<int64_t>(m_sdwa[14]) * 1000;
    m_bRepaint = true;
  }
  return checkCursorChoice(ms);
}

// ===================================================================== driver's dump

#include "shell/state_dump.h"

namespace {

StateValue triple(const double* v, double scale) {
  StateValue a = StateValue::array();
  // The cast cuts towards zero, whereas rounded goes to the nearest: 1.2346 gives 1234 here and
  // 1235 there.
  for (int i = 0; i < 3; i++) a.items.push_back(StateValue::num(static_cast<int64_t>(v[i] * scale)));
  return a;
}

StateValue rounded(const double* v) {
  StateValue a = StateValue::array();
  for (int i = 0; i < 3; i++) a.items.push_back(StateValue::num(std::llround(v[i] * 1000)));
  return a;
}

/// The last 3D frame (camera, sky, light, counts) and the view and driving fields.
void writeView3D(const MainCanvas& mc, StateValue& s) {
  const MainCanvas::Frame3D& f = mc.m_frame3D;
  auto num = [](int64_t v) { return StateValue::num(v); };
  StateValue v;
  StateValue cam;
  cam.set("eye", triple(f.camera.eye, 1000));
  cam.set("at", triple(f.camera.at, 1000));
  cam.set("perspective", num(f.camera.perspective ? 1 : 0));
  cam.set("near", num(static_cast<int64_t>(f.camera.zNear)));
  cam.set("far", num(static_cast<int64_t>(f.camera.zFar)));
  cam.set("w", num(f.camera.w));
  cam.set("h", num(f.camera.h));
  v.set("camera", cam);
  v.set("sky", rounded(f.light.sky));
  StateValue light;
  light.set("color", num(f.light.color));
  light.set("ambient", num(std::llround(f.light.ambient * 1000)));
  light.set("directional", num(std::llround(f.light.directional * 1000)));
  light.set("vector", rounded(f.light.vector));
  v.set("light", light);
  // From here on the view and driving fields are read from mc itself, so they may be newer than
  // the stored frame.
  v.set("va", num(mc.m_iVA));
  v.set("vv", num(mc.m_iVV));
  v.set("vh", num(mc.m_iVH));
  v.set("vr", num(mc.m_iVR));
  v.set("trainView", num(mc.m_iTrainView));
  v.set("travelerView", num(mc.m_bTravelerView));
  v.set("carView", num(mc.m_bCarView));
  v.set("drive", num(mc.m_bDrive));
  v.set("driveSpeed", num(mc.m_iDriveSpeed));
  v.set("driveMax", num(mc.m_iDriveMaxSpeed));
  v.set("driveHandle", num(mc.m_iDriveHandle));
  v.set("driveAN", num(mc.m_iDriveAN));
  StateValue fr;
  fr.set("tiles", num(f.tiles));
  fr.set("tilesBuilt", num(f.tilesBuilt));
  fr.set("blocks", num(f.blocks));
  fr.set("blocksBuilt", num(f.blocksBuilt));
  fr.set("platforms", num(f.platforms));
  fr.set("platformsBuilt", num(f.platformsBuilt));
  fr.set("segments", num(f.segments));
  fr.set("signals", num(f.signals));
  fr.set("cars", num(f.cars));
  fr.set("travelers", num(f.travelers));
  fr.set("records", num(f.records));
  fr.set("calls", num(f.calls));
  v.set("frame", fr);
  v.set("failed", num(mc.m_iFailed3D));
  s.set("view3d", v);
}

// The constant exists for its initialiser, which registers writeView3D during static
// initialisation.
const bool g_view3dDump = StateDump::add("view3d", writeView3D);

}  // namespace
