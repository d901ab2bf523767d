/** @file state_dump.h  The game state as a tree of named values, for the driver's dump and expect. */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class MainCanvas;

/// One value of the state: a number, a UTF-8 text, an array or an object (fields in insertion order).
struct StateValue {
  enum class Kind { Number, Text, Array, Object };
  Kind kind = Kind::Object;
  int64_t number = 0;
  std::string text;
  std::vector<StateValue> items;                           ///< Array
  std::vector<std::pair<std::string, StateValue>> fields;  ///< Object

  // Declared here and defaulted after the class: the members hold StateValue itself, which is complete
  // only there (clang with libstdc++ instantiates the vector's destructor at an implicit declaration).
  StateValue();
  StateValue(const StateValue&);
  StateValue(StateValue&&) noexcept;
  StateValue& operator=(const StateValue&);
  StateValue& operator=(StateValue&&) noexcept;
  ~StateValue();

  static StateValue num(int64_t v) {
    StateValue s;
    s.kind = Kind::Number;
    s.number = v;
    return s;
  }
  static StateValue str(std::string v) {
    StateValue s;
    s.kind = Kind::Text;
    s.text = std::move(v);
    return s;
  }
  static StateValue array() {
    StateValue s;
    s.kind = Kind::Array;
    return s;
  }
  static StateValue object() { return StateValue(); }
  /// Array of numbers.
  template <typename It>
  static StateValue numbers(It begin, It end) {
    StateValue s = array();
    for (It i = begin; i != end; ++i) s.items.push_back(num(static_cast<int64_t>(*i)));
    return s;
  }

  /// Sets field name of an object (replacing one of the same name) and returns it.
  StateValue& set(const std::string& name, StateValue v);
  /// Field name of an object, or null.
  const StateValue* get(const std::string& name) const;
  /// Looks a path up: names separated by '.', array indexes in brackets ("la[1]", "counts.rail").
  /// Returns null when the path names nothing.
  const StateValue* find(const std::string& path) const;
  /// The value as JSON text (objects and arrays of numbers on one line each).
  std::string toJson(int indent = 0) const;
};

inline StateValue::StateValue() = default;
inline StateValue::StateValue(const StateValue&) = default;
inline StateValue::StateValue(StateValue&&) noexcept = default;
inline StateValue& StateValue::operator=(const StateValue&) = default;
inline StateValue& StateValue::operator=(StateValue&&) noexcept = default;
inline StateValue::~StateValue() = default;

/// Adds one top-level field (or several) to the state object.
using StateWriter = std::function<void(const MainCanvas&, StateValue& state)>;

/// The registered writers of the state. Writers register at static-initialisation time from any
/// source file of the game (one that the program links anyway):
///   static const bool reg = StateDump::add("trains", [](const MainCanvas& mc, StateValue& s) {...});
/// Writers run in order of priority, then of name, so a later writer of higher priority may replace
/// a field (the shell's defaults have priority 0).
namespace StateDump {
/// Registers a writer; returns true (for use in a static initialiser).
bool add(const std::string& name, StateWriter writer, int priority = 1);
/// Registers a count of a world table, shown as counts.<name>.
bool addCount(const std::string& name, std::function<int64_t()> count);
/// Builds the whole state of the game object.
StateValue build(const MainCanvas& mc);
/// An array of one object per slot in use of a table (Table::size(), Table::isValid(n)): the object's
/// field "i" is the slot, then come the fields fill(n, object) sets.
template <typename Table, typename Fill>
StateValue slots(Fill fill) {
  StateValue a = StateValue::array();
  for (int n = 0; n < Table::size(); n++) {
    if (!Table::isValid(n)) continue;
    StateValue o;
    o.set("i", StateValue::num(n));
    fill(n, o);
    a.items.push_back(std::move(o));
  }
  return a;
}
/// The map size of a game word array (its words 0, 1, 6 and 7): rows, cols, mesh, grid.
StateValue mapSize(const int16_t* swa);
/// A clock time in milliseconds as calendar fields: year (the first year is 1), month, day, hour, minute.
StateValue date(int64_t millis);
}  // namespace StateDump
