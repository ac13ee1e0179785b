#pragma once
#include <vector>

// The modulation display of a control: one pair of offsets per modulation slot, in normalised
// parameter units, and their sums, which give the range over which the modulation matrix moves the
// control's parameter. Off until SetNumModSlots runs, on from then on.
class IModControl
{
public:
  // Resizes both offset arrays to n entries (existing entries kept, new ones 0) and turns the
  // display on; the sums stay as they are.
  virtual void SetNumModSlots(int n);
  // Stores the slot's offsets and sums every slot again. Ignored for a slot outside the arrays and
  // for offsets that are not finite.
  virtual void SetModRange(int slot, float minOffset, float maxOffset);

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
};
