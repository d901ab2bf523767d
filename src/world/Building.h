/** @file Building.h  Houses and offices: one building object per house or office cell, and the company's list. */
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "railway/BaseBuild.h"
#include "railway/FreeSlots.h"
#include "world/BaseBuildEx.h"

/// A house (type 25..36) or office (37..48) standing on one cell. The static arrays are indexed by
/// building number; a null entry of obj is a free slot.
class Building : public BaseBuild {
 public:
  Building(int type, int my, int mx)
      : m_type(static_cast<int8_t>(type)), m_my(static_cast<int16_t>(my)), m_mx(static_cast<int16_t>(mx)) {}
  double getAngle() const override { return 0.0; }
  int getRCY() const override;
  int getRCX() const override;

  int8_t m_type;
  int16_t m_my, m_mx;

  static std::vector<std::unique_ptr<Building>> obj;
  static std::vector<int32_t> m_id;     // model: 0 built-in, 65536 + i model plug-in i
  static std::vector<int8_t> m_owner;   // −1 not the company's, 0 built by the company
  static std::vector<uint32_t> m_uiDL;  // cached 3D display list
  static std::vector<uint8_t> m_bDL;    // whether that list is valid
  static int32_t m_ni;                  // position of the rotating scan of nextHouse / nextOffice
  /// (house level, office level) of every loaded model plug-in, in plug-in order.
  static std::vector<std::pair<int, int>> m_aModelLv;

  static int size() { return static_cast<int>(obj.size()); }
  static int count() { return s_count; }
  static bool isValid(int n) { return n >= 0 && n < size() && obj[n] != nullptr; }
  /// Resizes the table; slots beyond n are dropped (with their property entries), new ones are free.
  static void resize(int n);
  /// A building in the first free slot (or appended); its property entry when owner ≥ 0. Returns its number.
  static int add(int my, int mx, int t, int id, int owner);
  /// Puts a building into slot n (the table grows to hold it); false when the slot is taken.
  static bool set(int n, int my, int mx, int t, int id, int owner);
  /// Frees slot n and its property entry.
  static void remove(int n);
  /// Removes the lowest-numbered building at the cell.
  static void remove(int my, int mx);
  /// Lowest building number at the cell, −1 if none (a scan of the table).
  static int searchIndex(int my, int mx);
  /// Type of the lowest-numbered building at the cell, −1 if none.
  static int getType(int my, int mx);
  static int getType(int n) { return isValid(n) ? obj[n]->m_type : -1; }
  static bool isHouse(int n) { return isValid(n) && obj[n]->m_type >= 25 && obj[n]->m_type <= 36; }
  static bool isOffice(int n) { return isValid(n) && obj[n]->m_type >= 37 && obj[n]->m_type <= 48; }
  /// Next valid house (office) after the last building chosen, wrapping around; −1 if there is none.
  static int nextHouse();
  static int nextOffice();
  /// Buildings of type typ whose cell lies in the R rectangle from (y, x) of size (ly, lx) and is not in ex.
  static std::vector<int32_t> getList(int y, int x, int ly, int lx, const std::vector<int32_t>& ex, int typ);
  /// The same over the R square of side bs of block (by, bx).
  static std::vector<int32_t> getListBYX(int by, int bx, int bs, const std::vector<int32_t>& ex, int typ);
  /// After loading: owner 0 for every building the property list names, −1 for the others.
  static void renewOwner();
  /// Fresh 3D caches and the free-slot pool and count after the arrays were replaced.
  static void init_ary();
  /// Drops every cached display list.
  static void clearDL();

 private:
  static int next(bool house);
  static FreeSlots s_free;
  static int s_count;
};

/// The buildings the company built: building numbers, −1 a free entry.
class Property {
 public:
  static std::vector<int16_t> m_bi;
  static int size() { return static_cast<int>(m_bi.size()); }
  static int count() { return s_count; }
  static bool isValid(int n) { return n >= 0 && n < size() && m_bi[n] >= 0; }
  static void resize(int n);
  /// Lists building bi in the first free entry (or appends); returns the entry, −1 if bi cannot be listed.
  static int add(int bi);
  /// Frees entry n.
  static void remove(int n);
  /// Frees the entry that lists building bi, if any.
  static void removeBuilding(int bi);
  /// Entry that lists building bi, −1 if none.
  static int searchBuilding(int bi);
  /// Rebuilds the free-slot pool, the count and the building-to-entry index from m_bi.
  static void init_ary();

 private:
  static FreeSlots s_free;
  static int s_count;
  static std::vector<int32_t> s_of;  // entry per building number, −1 none
};
