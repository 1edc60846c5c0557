#pragma once

#include <QString>

// The source and build folders of the tree under test: from the environment CTest sets, else from
// the paths the test was built with (running the binary by hand).
inline QString testSourceDir()
{
    const QString fromEnvironment = qEnvironmentVariable("QUILLARY_SOURCE_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(QUILLARY_TEST_SOURCE_DIR) : fromEnvironment;
}

inline QString testBinaryDir()
{
    const QString fromEnvironment = qEnvironmentVariable("QUILLARY_BINARY_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(QUILLARY_TEST_BINARY_DIR) : fromEnvironment;
}
