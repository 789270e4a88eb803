#pragma once
#include <QByteArray>
#include <QString>

// Sets an environment variable for its lifetime, then restores the old value
// (or unsets it), so a test binary run as one process leaves nothing behind.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name), m_hadValue(qEnvironmentVariableIsSet(name))
    {
        if (m_hadValue) m_oldValue = qgetenv(name);
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment()
    {
        if (m_hadValue)
            qputenv(m_name.constData(), m_oldValue);
        else
            qunsetenv(m_name.constData());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const QString& value) { qputenv(m_name.constData(), value.toLocal8Bit()); }

  private:
    QByteArray m_name;
    bool m_hadValue;
    QByteArray m_oldValue;
};
