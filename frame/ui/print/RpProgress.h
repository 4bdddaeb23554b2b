#pragma once
// Progress of a print or export run in the shared progress window: shown
// with the first page ("%d %% 完成"), with a cancel button.
namespace qw {

class TRpProgress {
public:
    TRpProgress() = default;
    ~TRpProgress();
    TRpProgress(const TRpProgress&) = delete;
    TRpProgress& operator=(const TRpProgress&) = delete;

    void SetProgress(int percent);
    bool Cancelled() const;

private:
    bool m_shown = false;
};

} // namespace qw
