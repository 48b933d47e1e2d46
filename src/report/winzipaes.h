#pragma once
// Final form of a written archive: every AES entry in the WinZip AE-2 form,
// and no ZIP64 records anywhere.
//
// libzip marks its AES entries with vendor version 2 but still stores the
// CRC of the plain data for entries of 20 bytes and more, which is the AE-1
// rule. AE-2 keeps the CRC at zero (the HMAC authenticates the data, and a
// CRC of the plain text would tell something about it), so the headers are
// corrected here, which gives the form 7-Zip writes as well. The entry data
// stay as they are. (libzip 1.7's own reader wrongly checks the CRC of AE-2
// entries of 20 bytes and more, so it rejects such archives, ours and
// 7-Zip's alike; 7-Zip and other readers of the published form open them.)

#include <QByteArray>

// Corrects the local and central headers of the AES entries in place.
// Throws AppError when the archive needs ZIP64 records or is not laid out as
// expected (one disk, no archive comment, no data descriptors on AES entries).
void makeWinZipAe2(QByteArray& archive);
