/*
 * Runs a callable in a forked child that first takes on the given credentials, and brings its text
 * back to the parent over a pipe, with a note added when the child did not exit with 0.
 */
#include "as_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace zandor_testing {

bool Become(const Credentials& who)
{
    // Groups and gid go before the uid, since giving up root first would forbid changing them.
    return ::geteuid() != 0 ||
           (::setgroups(who.groups.size(), who.groups.data()) == 0 && ::setgid(who.gid) == 0 && ::setuid(who.uid) == 0);
}

std::string AsUser(const Credentials& who, const std::function<std::string()>& body)
{
    int out[2];
    if (::pipe(out) != 0)
        return "no pipe";
    // Output still buffered would otherwise be copied into the child and could appear twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const std::string said = Become(who) ? body() : "cannot become user " + std::to_string(who.uid);
        const bool sent = ::write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(out[1]);
    std::string said;
    char chunk[512];
    // Reads to end of file before waiting, so a long text cannot fill the pipe and block the
    // child.
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        said += " (user " + std::to_string(who.uid) + "'s process ended with status " + std::to_string(status) + ")";
    return said;
}

} // namespace zandor_testing
