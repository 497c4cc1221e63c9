#include "hosts/posix/pam_check.h"

#include <fcntl.h>
#include <pwd.h>
#include <security/pam_appl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// The name of the user who runs the program, from the password database: the environment
// (USER, LOGNAME) is the caller's to set and says nothing.
bool userName(std::string& name) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> scratch(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int status = 0;
    while ((status = getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found)) ==
               ERANGE &&
           scratch.size() < (1u << 20)) {
        scratch.resize(scratch.size() * 2);
    }
    if (status != 0 || found == nullptr || entry.pw_name == nullptr || entry.pw_name[0] == '\0') {
        return false;
    }
    name = entry.pw_name;
    return true;
}

enum class ServiceFile { Found, Missing, Unreadable };

// The file PAM reads for the service, in PAM's own order; `path` names it, or where it was
// looked for first. A name with a slash would be a path to PAM: not a service.
ServiceFile findServiceFile(const PamService& service, std::string& path, int& error) {
    std::vector<std::string> places;
    if (!service.directory.empty()) {
        places.push_back(service.directory + "/" + service.name);
    } else {
        places.push_back("/etc/pam.d/" + service.name);
        places.push_back("/usr/lib/pam.d/" + service.name);
    }
    path = places.front();
    if (service.name.empty() || service.name.find('/') != std::string::npos) {
        error = EINVAL;
        return ServiceFile::Unreadable;
    }
    ServiceFile result = ServiceFile::Missing;
    for (const std::string& place : places) {
        // PAM takes the first file it can open. One that holds no lines (a folder, say) then
        // leaves every stack to "other": only a plain file is a service.
        const int descriptor = open(place.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor >= 0) {
            struct stat facts {};
            const bool plain = fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode);
            close(descriptor);
            path = place;
            if (!plain) {
                error = S_ISDIR(facts.st_mode) ? EISDIR : EINVAL;
                return ServiceFile::Unreadable;
            }
            return ServiceFile::Found;
        }
        if (errno != ENOENT && result == ServiceFile::Missing) {
            result = ServiceFile::Unreadable;
            error = errno;
            path = place;
        }
    }
    return result;
}

int refuseConversation(int, const pam_message**, pam_response**, void*) {
    return PAM_CONV_ERR;
}

int startPam(const PamService& service, const std::string& user, const pam_conv& talk,
             pam_handle_t*& handle) {
    handle = nullptr;
    if (service.directory.empty()) {
        return pam_start(service.name.c_str(), user.c_str(), &talk, &handle);
    }
    return pam_start_confdir(service.name.c_str(), user.c_str(), &talk, service.directory.c_str(),
                             &handle);
}

struct Conversation {
    const PasswordBuffer* password;
    const char* user;
};

char* copyOf(const char* text, std::size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

// Answers PAM's prompts: the password to a hidden one, the user's name to a shown one; notes
// and errors are not shown while locked. PAM frees the answers (Linux-PAM wipes them first).
int converse(int count, const pam_message** messages, pam_response** responses, void* data) {
    if (count <= 0 || count > PAM_MAX_NUM_MSG) {
        return PAM_CONV_ERR;
    }
    const auto* talk = static_cast<const Conversation*>(data);
    auto* answers = static_cast<pam_response*>(std::calloc(count, sizeof(pam_response)));
    if (answers == nullptr) {
        return PAM_BUF_ERR;
    }
    bool failed = false;
    for (int i = 0; i < count && !failed; ++i) {
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            answers[i].resp = copyOf(talk->password->bytes, talk->password->length);
            failed = answers[i].resp == nullptr;
            break;
        case PAM_PROMPT_ECHO_ON:
            answers[i].resp = copyOf(talk->user, std::strlen(talk->user));
            failed = answers[i].resp == nullptr;
            break;
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            break;
        default:
            failed = true;
        }
    }
    if (failed) {
        for (int i = 0; i < count; ++i) {
            if (answers[i].resp != nullptr) {
                explicit_bzero(answers[i].resp, std::strlen(answers[i].resp));
                std::free(answers[i].resp);
            }
        }
        std::free(answers);
        return PAM_CONV_ERR;
    }
    *responses = answers;
    return PAM_SUCCESS;
}

bool authenticate(const PamService& service, const std::string& user,
                  const PasswordBuffer& password) {
    // Again at each attempt: with the file gone PAM would take "other", which may permit all.
    std::string path;
    int error = 0;
    if (findServiceFile(service, path, error) != ServiceFile::Found) {
        return false;
    }
    Conversation data{&password, user.c_str()};
    const pam_conv talk{converse, &data};
    pam_handle_t* handle = nullptr;
    int status = startPam(service, user, talk, handle);
    if (status == PAM_SUCCESS) {
        // Flags 0: PAM keeps its own delay after a failure.
        status = pam_authenticate(handle, 0);
    }
    if (handle != nullptr) {
        pam_end(handle, status);
    }
    return status == PAM_SUCCESS;
}

} // namespace

bool pamServiceReady(const PamService& service, std::string& error) {
    std::string user;
    if (!userName(user)) {
        error = "no user name for user id " + std::to_string(getuid()) +
                ": passwords cannot be checked";
        return false;
    }
    std::string path;
    int reason = 0;
    switch (findServiceFile(service, path, reason)) {
    case ServiceFile::Missing:
        error = "no PAM service " + service.name + " (" + path + " is missing)";
        return false;
    case ServiceFile::Unreadable:
        error = "no PAM service " + service.name + " (" + path +
                " cannot be read: " + std::strerror(reason) + ")";
        return false;
    case ServiceFile::Found:
        break;
    }
    const pam_conv talk{refuseConversation, nullptr};
    pam_handle_t* handle = nullptr;
    const int status = startPam(service, user, talk, handle);
    if (status != PAM_SUCCESS) {
        error = "PAM service " + service.name + " (" + path +
                ") cannot start: " + pam_strerror(handle, status);
    }
    if (handle != nullptr) {
        pam_end(handle, status);
    }
    return status == PAM_SUCCESS;
}

PasswordCheck::~PasswordCheck() {
    if (threadStarted) {
        pthread_join(thread, nullptr);
    }
    if (buffer != nullptr) {
        wipePassword(*buffer);
    }
}

void* PasswordCheck::run(void* raw) {
    auto* check = static_cast<PasswordCheck*>(raw);
    check->accepted = authenticate(check->service, check->user, *check->buffer);
    check->ended.store(true, std::memory_order_release);
    return nullptr;
}

bool startPasswordCheck(PasswordCheck& check, const PamService& service, PasswordBuffer& buffer) {
    if (check.checking) {
        return false;
    }
    check.checking = true;
    check.accepted = false;
    check.ended.store(false, std::memory_order_relaxed);
    check.buffer = &buffer;
    check.service = service;
    if (!userName(check.user)) {
        wipePassword(buffer);
        check.ended.store(true, std::memory_order_release);
        return true;
    }
    // The program's signals (its end, its timers) stay with the thread that handles them.
    sigset_t all{};
    sigset_t before{};
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        sigdelset(&all, fault);
    }
    pthread_sigmask(SIG_SETMASK, &all, &before);
    check.threadStarted = pthread_create(&check.thread, nullptr, PasswordCheck::run, &check) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!check.threadStarted) {
        wipePassword(buffer);
        check.ended.store(true, std::memory_order_release);
    }
    return true;
}

CheckOutcome passwordCheckOutcome(PasswordCheck& check) {
    if (!check.checking) {
        return CheckOutcome::Idle;
    }
    if (!check.ended.load(std::memory_order_acquire)) {
        return CheckOutcome::Checking;
    }
    if (check.threadStarted) {
        pthread_join(check.thread, nullptr);
        check.threadStarted = false;
    }
    wipePassword(*check.buffer);
    check.buffer = nullptr;
    check.checking = false;
    return check.accepted ? CheckOutcome::Accepted : CheckOutcome::Refused;
}
