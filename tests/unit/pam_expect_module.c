/* A PAM module for the tests alone: it says a note and an error, asks for the user's name
 * shown and for the password hidden, and accepts only a password equal, byte for byte, to the
 * contents of the file its first argument names. Each call appends a line to the file its
 * second argument names: "same" or "different", the length received, the user, the name
 * answered. With a third argument it first waits (up to a minute) until that file exists. */
#include <security/pam_ext.h>
#include <security/pam_modules.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long readAll(const char* path, char* into, size_t room) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    size_t have = 0;
    ssize_t got = 0;
    while (have < room && (got = read(descriptor, into + have, room - have)) > 0) {
        have += (size_t)got;
    }
    close(descriptor);
    return got < 0 ? -1 : (long)have;
}

int pam_sm_authenticate(pam_handle_t* pamh, int flags, int argc, const char** argv) {
    (void)flags;
    if (argc < 2) {
        return PAM_SERVICE_ERR;
    }
    if (argc > 2) {
        const struct timespec pause = {0, 10000000};
        for (int i = 0; i < 6000 && access(argv[2], F_OK) != 0; ++i) {
            nanosleep(&pause, NULL);
        }
    }
    pam_info(pamh, "a note the locker need not show");
    pam_error(pamh, "an error the locker need not show");
    char* answered = NULL;
    if (pam_prompt(pamh, PAM_PROMPT_ECHO_ON, &answered, "login: ") != PAM_SUCCESS) {
        return PAM_AUTH_ERR;
    }
    const char* token = NULL;
    if (pam_get_authtok(pamh, PAM_AUTHTOK, &token, NULL) != PAM_SUCCESS || token == NULL) {
        free(answered);
        return PAM_AUTH_ERR;
    }
    const void* user = NULL;
    pam_get_item(pamh, PAM_USER, &user);

    static char expected[8192];
    const long length = readAll(argv[0], expected, sizeof expected);
    const size_t received = strlen(token);
    const int same =
        length >= 0 && received == (size_t)length && memcmp(token, expected, received) == 0;

    FILE* record = fopen(argv[1], "a");
    if (record != NULL) {
        fprintf(record, "%s %zu %s %s\n", same ? "same" : "different", received,
                user != NULL ? (const char*)user : "-", answered != NULL ? answered : "-");
        fclose(record);
    }
    free(answered);
    return same ? PAM_SUCCESS : PAM_AUTH_ERR;
}

int pam_sm_setcred(pam_handle_t* pamh, int flags, int argc, const char** argv) {
    (void)pamh, (void)flags, (void)argc, (void)argv;
    return PAM_IGNORE;
}
