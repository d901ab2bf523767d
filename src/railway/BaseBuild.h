/** @file BaseBuild.h  What the 3D placement reads of any placed object: its angle and its centre. */
#pragma once

/// A placed object (station building, town building, scenery): its turn and its centre in R units.
/// The virtual operations keep this order; derived classes hold their own cell and kind.
class BaseBuild {
 public:
  virtual ~BaseBuild() = default;
  /// Turn of the object in radians (counter-clockwise from east).
  virtual double getAngle() const = 0;
  /// Centre row in R units.
  virtual int getRCY() const = 0;
  /// Centre column in R units.
  virtual int getRCX() const = 0;
};
