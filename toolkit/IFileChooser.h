#pragma once
#include <functional>
#include <string>

#include "toolkit/IGraphicsTypes.h"

namespace iplug::igraphics
{

// The desktop's file chooser. The answer arrives through done on the main thread, possibly later
// (no blocking wait inside a host callback); a cancelled or failed choice gives an empty path.
class IFileChooser
{
public:
  using DoneFunction = std::function<void(const std::string& path)>;

  virtual ~IFileChooser() = default;
  // extension without the dot ("preset"); proposedName may be empty.
  virtual void Choose(EFileAction action, const std::string& extension, const std::string& folder,
                      const std::string& proposedName, DoneFunction done) = 0;
};

} // namespace iplug::igraphics
