#pragma once

#include <QIODevice>

#include <span>

namespace tonnix {

// What the one audio sink of the run pulls from: the current clip's samples, then silence for as
// long as no clip plays. The sink never runs dry, so switching clips costs no reopening and the
// start of a clip is never lost.
class ClipStream : public QIODevice {
public:
    explicit ClipStream(QObject *parent = nullptr);

    // The samples must stay valid until the next play() or stop(); the clip store keeps them for
    // the whole run. A clip still sounding is cut off at once. `silenceFirst` samples of
    // silence go ahead of the clip.
    void play(std::span<const qint16> samples, size_t silenceFirst = 0);
    void stop();

    bool isSounding() const { return leadIn > 0 || position < current.size(); }
    // Samples handed to the sink since the stream was created, silence included.
    qint64 samplesDelivered() const { return delivered; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    std::span<const qint16> current;
    size_t position = 0;
    size_t leadIn = 0;
    qint64 delivered = 0;
};

} // namespace tonnix
