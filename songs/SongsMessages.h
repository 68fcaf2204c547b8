#pragma once
// The names of the handlers and named steps of the song, lesson and video screens, each with who
// sends it, who handles it and its argument. A button click sends its btnIndex (int32_t), which a
// handler without a parameter ignores.

#include "engine/core/MessageName.h"

namespace SongsMessages {

using engine::MessageName;

// ---- downloads (AssetBundlesManager, to the screen that asked; no argument) ----
// The song's file is there; handled by Menu_SongDetails.
inline constexpr MessageName AudioDownloaded{"AudioDownloaded"};
// The song could not be fetched (the manager showed why); Menu_SongDetails handles it with nothing.
inline constexpr MessageName AudioFailedToDownload{"AudioFailedToDownload"};
// Every song of the list is there; handled by Menu_SongsList.
inline constexpr MessageName AllAudiosDownloaded{"AllAudiosDownloaded"};
// Box_Download's button; handled by Box_Download.
inline constexpr MessageName onDirectDownload{"onDirectDownload"};
// Menu_SongsList's button; handled by Menu_SongsList.
inline constexpr MessageName onDownloadAll{"onDownloadAll"};

// ---- the player (AudioPlayer) ----
// no argument: AudioPlayer, to its listener; handled by Menu_SongDetails and the song demo.
inline constexpr MessageName OnSongChanged{"OnSongChanged"};
inline constexpr MessageName OnSongRepeat{"OnSongRepeat"};
// AudioPlayer's buttons, which it wires and handles; onPlayPause is also Menu_VideoFullScreen's
// (wired by it and by the video design), onNext and onPrevious also Menu_AlphabetSongs's.
inline constexpr MessageName onPlayPause{"onPlayPause"};
inline constexpr MessageName onNext{"onNext"};
inline constexpr MessageName onPrevious{"onPrevious"};
inline constexpr MessageName onRepeat{"onRepeat"};
// bool: the karaoke toggle's on and off.
inline constexpr MessageName onKaraokeOn{"onKaraokeOn"};
inline constexpr MessageName onKaraokeOff{"onKaraokeOff"};

// ---- song and video lists ----
// The item's own button, wired and handled by AudioContentItem and VideoGroupItem.
inline constexpr MessageName onItemClicked{"onItemClicked"};
// AudioContentStruct: AudioContentItem, to its list; handled by Menu_SongsList.
inline constexpr MessageName OnAudioSelected{"OnAudioSelected"};
// std::string, the group's id: VideoGroupItem, to its list; handled by Menu_SongsList.
inline constexpr MessageName OnVideoGroupChanged{"OnVideoGroupChanged"};
// no argument: Box_VideoBase handles them; nothing sends them.
inline constexpr MessageName EndVideo{"EndVideo"};
inline constexpr MessageName StopVideo{"StopVideo"};

// ---- lessons ----
// int32_t, the letter's index: btnChooseAlphabet and Box_ChooseAlphabets, to their listener;
// handled by Menu_Alphabets, Box_ChooseAlphabets and Menu_AlphabetSongs.
inline constexpr MessageName OnAlphabetChosen{"OnAlphabetChosen"};
// int32_t, the letter's index: btnChooseAlphabet's pencil mark; handled by Menu_Alphabets.
inline constexpr MessageName OnTraceChosen{"OnTraceChosen"};
// btnChooseAlphabet's two buttons, wired and handled by it.
inline constexpr MessageName onChoose{"onChoose"};
inline constexpr MessageName onTrace{"onTrace"};
// Menu_AlphabetSongs's menu button, wired and handled by it; ApplyProgress is its named step.
inline constexpr MessageName onMenu{"onMenu"};
inline constexpr MessageName ApplyProgress{"ApplyProgress"};
// Menu_Tracing's buttons, wired and handled by it; SayLetter is its named step.
inline constexpr MessageName OnNext{"OnNext"};
inline constexpr MessageName OnPrevious{"OnPrevious"};
inline constexpr MessageName OnListen{"OnListen"};
inline constexpr MessageName SayLetter{"SayLetter"};
// The card's tap area (wired by the lesson designs); handled by AlphabetCard.
inline constexpr MessageName PlayAudio{"PlayAudio"};
// AnswerButton's button, wired and handled by it.
inline constexpr MessageName onAnswer{"onAnswer"};
// std::string, the answer's text: AnswerItem, to its listener; nothing in the app listens.
inline constexpr MessageName OnAnswerItemClicked{"OnAnswerItemClicked"};
// int32_t, the answer's index: AnswerItemPicture, to its listener; nothing in the app listens.
inline constexpr MessageName OnAnswerItemPictureClicked{"OnAnswerItemPictureClicked"};

} // namespace SongsMessages
