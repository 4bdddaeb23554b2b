// The headers of all folders together: each defines its names once in the
// program. Two folders giving one name two meanings (the same struct with
// other fields) would otherwise link into one program and corrupt memory
// where the two meet; here it fails to compile.
#include "all_headers.h"

#include <QtTest>

#include <type_traits>

class TstHeaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picksOfWindowsAndOfEngineAreTwoRequests()
    {
        // The generic record picker and the master-data lookups ask different things.
        QVERIFY((!std::is_same_v<qw::PickRequest, qw::LookupRequest>));
    }
};

QTEST_GUILESS_MAIN(TstHeaders)
#include "tst_headers.moc"
