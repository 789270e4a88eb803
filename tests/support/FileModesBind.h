#pragma once
// Root may write any file whatever its mode, so a read-only file is read-only
// only for others. The tests often run as root: while this object lives, the
// calling thread runs without the capabilities that override file modes
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so a file's mode binds it as it
// binds the user it belongs to. Capabilities are per thread on Linux: other
// threads keep theirs. Does nothing for other users.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class FileModesBind {
  public:
    FileModesBind()
    {
        if (::geteuid() != 0) return;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FileModesBind()
    {
        if (m_active) ::syscall(SYS_capset, &m_header, m_saved);
    }
    FileModesBind(const FileModesBind&) = delete;
    FileModesBind& operator=(const FileModesBind&) = delete;

  private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};
