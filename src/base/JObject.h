/** @file JObject.h  The root class of the game's object classes that live by reference. */
#pragma once

/// Root of the reference-counted object classes (3D objects, models, model groups).
class JObject {
 public:
  virtual ~JObject() = default;
};
