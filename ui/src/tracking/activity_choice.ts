// Which activity a new timer takes when the user has not chosen one for the project: the
// project's default if it is still active, else its first active activity, else none.
export interface ActivityLike {
  id: string;
  archived: boolean;
}

export function followingActivity(
  defaultActivityId: string | null,
  activities: readonly ActivityLike[],
): string | null {
  const active = activities.filter((activity) => !activity.archived);
  if (defaultActivityId && active.some((a) => a.id === defaultActivityId))
    return defaultActivityId;
  return active[0]?.id ?? null;
}
