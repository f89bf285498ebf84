#pragma once

#include <QString>

// The face a label draws its text in. Templates name a face ("NanumGothic" on the machines they were
// made on); where that face is missing, as the Nanum faces are on Windows, the label takes the
// Korean face the machine has: Malgun Gothic on Windows, else any face that writes Hangul. Without
// this Qt would pick a Latin face and draw Hangul in a fallback of its choosing, or not at all.
namespace KoreanFace {

QString family(const QString &wanted);

} // namespace KoreanFace
