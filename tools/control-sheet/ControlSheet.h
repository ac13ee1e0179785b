#pragma once
// The sheet of every product control in its states, drawn by the real controls with the editor's
// look and the real parameters, at scales 1 and 2 in one PNG (`make control-sheet`).
//
// To add controls: put a file beside this one with a registrar, e.g.
//   static const control_sheet::Registrar kRows(30, [] { return std::vector<control_sheet::Row>{...}; });
// Rows come in the registrars' order (lower first), then in the order each one lists them.
#include <functional>
#include <string>
#include <vector>

#include "toolkit/IControl.h"

namespace control_sheet
{

using iplug::igraphics::IControl;
using iplug::igraphics::IRECT;

// One control in one state, with a caption under it.
struct Cell
{
  std::string caption;
  float width = 64.f; // editor pixels
  float height = 80.f;
  // Builds the control at the rectangle (the sheet attaches it).
  std::function<IControl*(const IRECT& bounds)> make;
  // After attaching: the state to show (value, disabled, modulation ...). May be empty.
  std::function<void(IControl&)> prepare;
  // Shown with the mouse over its centre.
  bool hover = false;
};

struct Row
{
  std::string title;
  std::vector<Cell> cells;
};

using RowsFunction = std::function<std::vector<Row>()>;

struct Registrar
{
  Registrar(int order, RowsFunction rows);
};

// The states most rows show, as prepare functions.
std::function<void(IControl&)> AtValue(double normalized);
std::function<void(IControl&)> Disabled(double normalized);

} // namespace control_sheet
