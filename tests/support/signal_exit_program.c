/* A program for the process tests. Once it has set itself up it prints
 * "ready". A SIGTERM that carries a value (sent with sigqueue or
 * pidfd_send_signal) ends it with that value as its exit code, any other
 * with 143; given the argument "ignore" it ignores SIGTERM, so only SIGKILL
 * ends it. */
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static void OnTerminate(int signal, siginfo_t* info, void* context) {
    (void)signal;
    (void)context;
    _exit(info->si_code == SI_QUEUE ? info->si_value.sival_int : 143);
}

int main(int argc, char** argv) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    if (argc > 1 && strcmp(argv[1], "ignore") == 0) {
        action.sa_handler = SIG_IGN;
    } else {
        action.sa_sigaction = OnTerminate;
        action.sa_flags = SA_SIGINFO;
    }
    sigaction(SIGTERM, &action, NULL);
    puts("ready");
    fflush(stdout);
    for (;;) pause();
}
