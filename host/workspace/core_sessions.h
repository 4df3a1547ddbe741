// The core sessions of every connected page, one per bridge::Session, all on one StorageSite.
// A page's core session is made on first use and goes when the page goes (reload, closed tab,
// dropped event stream). Going means the tracker's last write must land first, which may take
// a while; that happens on a queue of its own, never on the thread that closed the page (in
// window mode, the GTK main loop). Whatever is still open when this object goes is torn down
// by its destructor, so the program never exits with a change unsaved.
// The app password and the data key belong to the process, not to a page: a page opened after
// the lock screen accepted the password (a workspace switch reloads it) opens unlocked.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "core/safety/app_security.h"
#include "core/store/storage_site.h"
#include "host/bridge/executors.h"
#include "host/bridge/session.h"
#include "host/workspace/core_session.h"

namespace tikra::host {

class CoreSessions {
 public:
  explicit CoreSessions(store::StorageSite& site);
  ~CoreSessions();
  CoreSessions(const CoreSessions&) = delete;
  CoreSessions& operator=(const CoreSessions&) = delete;

  store::StorageSite& site() { return site_; }
  // The app password and data key of this process (core/safety/app_security.h).
  safety::AppSecurity& security() { return security_; }

  // The page's core session, made on first use.
  std::shared_ptr<CoreSession> of(bridge::Session& page);

  // Returns once the core sessions of pages that are already gone have been torn down, so a
  // reloaded page reads what its predecessor wrote last.
  void awaitTeardowns();

  // Gives every open page's store the process's current data key, after a pass that changed it
  // from one page: the others read what it stored under the new key.
  void shareDataKey();

 private:
  struct Shared {
    std::mutex mutex;
    std::map<const bridge::Session*, std::shared_ptr<CoreSession>> open;
    bridge::SerialQueue teardown;
  };

  static void release(const std::weak_ptr<Shared>& weak, const bridge::Session* page);

  store::StorageSite& site_;
  safety::AppSecurity security_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace tikra::host
