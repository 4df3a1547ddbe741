// For the self-check's crash drill: ends the web processes this program started (WebKit's
// "WebKitWebProcess", also when it runs inside the sandbox, a few levels down) the way a crash
// does, with SIGKILL, so WebKit reports them as crashed. Answers how many were ended.
#pragma once

namespace tikra::platform::gtk {

int killWebProcesses();

}  // namespace tikra::platform::gtk
