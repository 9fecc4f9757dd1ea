#!/usr/bin/env bash
# Generates the demo station's audio material into the folder given as the
# first argument: music-like loops (chords, bass line, kick, hi-hat) with a
# varied spectrum, a short spoken jingle when espeak-ng is present, and
# digital silence. MP3, 128 kbit/s CBR, 44.1 kHz stereo, without ID3 tag or
# Xing frame, so that the live stream can loop the frames seamlessly.
set -euo pipefail
out=$1
ffmpeg=${AMP_FFMPEG:-ffmpeg}
espeak=${AMP_ESPEAK:-$(command -v espeak-ng || true)}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mp3=(-c:a libmp3lame -b:a 128k -ar 44100 -ac 2 -write_xing 0 -id3v2_version 0 -write_id3v1 0)

# musique KEY TEMPO SECONDS FILE: a four-chord loop (I vi IV V) in the key of
# KEY Hz, TEMPO beats per minute. Each chord lasts two bars.
musique() {
  local f=$1 bpm=$2 secs=$3 file=$4
  local beat="(60/$bpm)"
  local bar="(4*$beat)"
  local pos="mod(t,8*$bar)"
  local root="$f*if(lt($pos,2*$bar),1,if(lt($pos,4*$bar),0.8409,if(lt($pos,6*$bar),0.6674,0.7492)))"
  local third="if(between($pos,2*$bar,4*$bar),1.1892,1.2599)"
  local chord="0.10*sin(2*PI*$root*t)+0.08*sin(2*PI*$root*$third*t)+0.08*sin(2*PI*$root*1.4983*t)"
  local arp="0.07*sin(2*PI*$root*2*if(lt(mod(t,$beat),$beat/2),1,1.4983)*t)*exp(-6*mod(t,$beat/2))"
  local bass="0.22*sin(2*PI*$root/4*t)*(0.6+0.4*exp(-3*mod(t,$beat)))"
  local kick="0.45*sin(2*PI*(50+90*exp(-30*mod(t,$beat)))*mod(t,$beat))*exp(-12*mod(t,$beat))"
  local hat="0.06*(2*random(0)-1)*exp(-70*mod(t+$beat/2,$beat))"
  local snare="0.10*(2*random(1)-1)*exp(-25*mod(t+$beat,2*$beat))"
  local left="$chord+$arp+$bass+$kick+$hat+0.7*$snare"
  local right="$chord+0.6*$arp+$bass+$kick+0.5*$hat+$snare"
  # One loop of eight bars is computed, then repeated (the expression is slow).
  local loop
  loop=$(awk "BEGIN { print 32 * 60 / $bpm }")
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "aevalsrc=exprs='$left|$right':s=44100:d=$loop" \
    -af "alimiter=limit=0.9" -c:a pcm_s16le "$tmp/boucle.wav"
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y \
    -stream_loop -1 -i "$tmp/boucle.wav" -t "$secs" "${mp3[@]}" "$file"
}

musique 261.63 112 48 "$tmp/musique.mp3"

if [ -n "$espeak" ] && "$espeak" -v fr -s 150 -w "$tmp/jingle.wav" "Radio Ampliphonie, la radio qui vous ressemble !" 2>/dev/null; then
  "$ffmpeg" -nostdin -hide_banner -loglevel error -y \
    -i "$tmp/jingle.wav" -i "$tmp/musique.mp3" \
    -filter_complex "[0:a]aresample=44100,aformat=channel_layouts=stereo,apad=pad_dur=0.5[j];[j][1:a]concat=n=2:v=0:a=1" \
    "${mp3[@]}" "$out/direct.mp3"
else
  cp "$tmp/musique.mp3" "$out/direct.mp3"
fi

musique 220.00 96 95 "$out/podcast-1.mp3"
musique 329.63 128 40 "$out/podcast-2.mp3"

"$ffmpeg" -nostdin -hide_banner -loglevel error -y \
  -f lavfi -i "anullsrc=r=44100:cl=stereo" -t 10 "${mp3[@]}" "$out/silence.mp3"
