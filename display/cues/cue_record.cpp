// The check that every length byte of a cue record lies within its field.
#include "display/cues/cue_record.h"

bool CueRecord::fits() const {
    return reserved.fits() && name.fits() && reel.fits() && sourceIn.fits() && sourceOut.fits() &&
           in.fits() && out.fits() && track.fits() && transition.fits() && duration.fits() &&
           character.fits() && actor.fits() && comment.fits();
}
