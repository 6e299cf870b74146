#include "console/qt/x_shared_memory.h"

#include <QtGlobal>

void ChooseXSharedMemory() {
  const char* Name = "QT_XCB_NO_MITSHM";
  // Qt reads only whether the variable is set: "0" must go for shared memory to stay on.
  if (!qEnvironmentVariableIsSet(Name))
    qputenv(Name, "1");
  else if (qEnvironmentVariable(Name) == QLatin1String("0"))
    qunsetenv(Name);
}
