// Passwords checked through PAM, as the user who runs the program, in a thread of its own so
// that the frames go on while PAM takes its time (its delay after a wrong password included).
// No privilege is needed: pam_unix checks the caller's own password through its helper.
// The keys, the prompt and the buffer's filling are the host's.
#pragma once
#include <pthread.h>

#include <atomic>
#include <string>

#include "hosts/posix/password_buffer.h"

struct PamService {
    std::string name = "gyrolith-wayland";
    std::string directory; // empty: the system's (/etc/pam.d, then /usr/lib/pam.d); tests only
};

// Whether passwords can be checked for the user who runs the program (getuid(), never $USER):
// the service's file can be read and pam_start succeeds. A missing file refuses, as PAM would
// fall back to its "other" service and the lock might never open (or open to anything).
// `error` is a sentence for the user when false.
bool pamServiceReady(const PamService& service, std::string& error);

enum class CheckOutcome { Idle, Checking, Accepted, Refused };

// One attempt at a time. The destructor waits for a running attempt and wipes its buffer.
class PasswordCheck {
  public:
    PasswordCheck() = default;
    PasswordCheck(const PasswordCheck&) = delete;
    PasswordCheck& operator=(const PasswordCheck&) = delete;
    ~PasswordCheck();

  private:
    friend bool startPasswordCheck(PasswordCheck&, const PamService&, PasswordBuffer&);
    friend CheckOutcome passwordCheckOutcome(PasswordCheck&);
    static void* run(void* check);

    bool checking = false; // an attempt is under way or its outcome not yet read
    bool threadStarted = false;
    pthread_t thread{};
    std::atomic<bool> ended{false};
    bool accepted = false; // the thread's result, written before `ended`
    PasswordBuffer* buffer = nullptr;
    std::string user;
    PamService service;
};

// Starts pam_authenticate on the buffer's text in a new thread. From then on the buffer is the
// check's (neither change nor read it, and keep it alive) until passwordCheckOutcome reports
// Accepted or Refused; it is wiped then. False only while an attempt is under way: nothing is
// touched then. An attempt that cannot even start (no user name, no thread) is Refused.
bool startPasswordCheck(PasswordCheck& check, const PamService& service, PasswordBuffer& buffer);

// Never blocks. Checking while PAM works; then Accepted or Refused, once, with the thread
// joined and the buffer wiped; Idle afterwards and before any attempt. A PAM error of any kind
// is Refused: the lock never opens on doubt.
CheckOutcome passwordCheckOutcome(PasswordCheck& check);
