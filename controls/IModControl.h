#pragma once
#include <functional>
#include <vector>

// The modulation display of a control: one pair of offsets per modulation slot, in the units of the
// modulation matrix's output for the control's destination, and their sums, which give the range over
// which the matrix moves the control's parameter. Off until SetNumModSlots runs, on from then on.
class IModControl
{
public:
  // Knob positions (normalised, within 0..1).
  struct ModReach
  {
    double lo = 0.0;
    double hi = 0.0;
  };
  // Where the engine takes the parameter: the positions of the lowest and highest value that the
  // summed offsets reach from the normalised value v.
  using ModReachFunction = std::function<ModReach(double v, double minSum, double maxSum)>;

  // Resizes both offset arrays to n entries (existing entries kept, new ones 0) and turns the
  // display on; the sums stay as they are.
  virtual void SetNumModSlots(int n);
  // Stores the slot's offsets and sums every slot again. Ignored for a slot outside the arrays and
  // for offsets that are not finite.
  virtual void SetModRange(int slot, float minOffset, float maxOffset);

  // Without a function, the offsets are added to v as they are.
  void SetModReach(ModReachFunction reach) { mModReach = std::move(reach); }
  ModReach GetModReach(double v) const;

  bool IsModEnabled() const { return mModEnabled; }
  int NumModSlots() const { return static_cast<int>(mModMinOffsets.size()); }
  float GetModMinSum() const { return mModMinSum; }
  float GetModMaxSum() const { return mModMaxSum; }

protected:
  // A mix-in: never deleted through this type.
  ~IModControl() = default;

  bool mModEnabled = false;
  std::vector<float> mModMinOffsets;
  std::vector<float> mModMaxOffsets;
  float mModMinSum = 0.f;
  float mModMaxSum = 0.f;
  ModReachFunction mModReach;
};
