// Saving something into the Downloads folder for the user, and the line that says how it went:
// the file's path on success, else whether no Downloads folder exists or the saving failed.
import { errorCode } from "../bridge/errors";
import { t } from "../i18n";

export interface DownloadTexts {
  saved: string; // a key with {path}
  noFolder: string;
  failed: string;
}

export interface DownloadNote {
  text: string;
  problem: boolean;
}

export async function saveToDownloads(
  save: () => Promise<string>,
  texts: DownloadTexts,
): Promise<DownloadNote> {
  try {
    const path = await save();
    return { text: t(texts.saved, { path }), problem: false };
  } catch (error) {
    const code = errorCode(error, ["noDownloadsFolder"], "failed");
    return {
      text: t(code === "noDownloadsFolder" ? texts.noFolder : texts.failed),
      problem: true,
    };
  }
}

// The raw text of damaged stored data (the start-up screen, the load report).
export const RAW_DOWNLOAD_TEXTS: DownloadTexts = {
  saved: "app.storageBootstrap.rawSaved",
  noFolder: "app.storageBootstrap.rawNoDownloadsFolder",
  failed: "app.storageBootstrap.rawNotSaved",
};
